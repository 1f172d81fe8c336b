// The set-up of the snap-in object in use, for the records that name a port by its index and
// are handed no set-up (a flow's source or destination place); null while there is none.
#pragma once

namespace wickmere {

class Setup;

Setup* CurrentSetup();

} // namespace wickmere
