#pragma once
// The layout the editor and the quick selection share: a window above the main window with the
// F1 hint on top and a table below it, both in font 1.
#include <string>
#include <vector>

#include "ui/window.h"

namespace vc::sampler {

// Opens window (400 high) titled title with gadget text holding the F1 hint and gadget list, a
// table of columns named by the title. False when the window could not be opened.
bool OpenListWindow(int window, int text, int list, const std::string& title, int width,
                    std::vector<ui::Column> columns);

}  // namespace vc::sampler
