// What a page of the set-up sheet receives from the snap-in object: the set-up it shows and
// edits, the change bus on which it meets the other pages, the marks the pages raise for each
// other, and the host's services (PageHost). A page keeps the context as `context_` and the
// set-up as `setup_`.
#pragma once

namespace wickmere {

class ChangeBus;
class PageHost;
class Setup;
struct ChangeMarks;

struct PageContext {
    Setup& setup;
    ChangeBus& changeBus;
    ChangeMarks& changes;
    PageHost& host;
};

} // namespace wickmere
