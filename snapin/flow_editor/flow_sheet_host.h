// What the flow sheet needs of the flows page that embeds it.
#pragma once

namespace wickmere {
class CFlowData;
}

namespace wickmere::flow_editor {

class IFlowSheetHost {
public:
    virtual ~IFlowSheetHost() = default;
    // The single selected flow; null without a list window, with no or several flows selected
    // and for an index past the snap-in's flows.
    virtual CFlowData* GetSelectedFlow() = 0;
    // The snap-in object's voice edition.
    virtual bool IsVoiceEdition() const = 0;
};

} // namespace wickmere::flow_editor
