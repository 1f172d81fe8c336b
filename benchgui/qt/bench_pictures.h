// The program's pictures: the product picture of the splash and the about box, the status bar's
// connection pictures, the test buttons' pictures, the tool bar's images and the notice's
// information icon. Drawn once into the user's cache folder and registered by resource number.
#pragma once

namespace benchgui::qt {

void RegisterBenchPictures();

} // namespace benchgui::qt
