#include "object/wickmere_in.h"

namespace wickmere {

CWizPattern* CWickmereIn::ActiveGroupWizard() const { return activeGroupWizard; }

void CWickmereIn::SetActiveGroupWizard(CWizPattern* pattern) { activeGroupWizard = pattern; }

int32_t CWickmereIn::SheetWatermark() const { return m_sheetWatermark; }

int32_t CWickmereIn::SheetHeader() const { return m_sheetHeader; }

} // namespace wickmere
