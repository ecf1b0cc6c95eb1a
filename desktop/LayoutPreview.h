#pragma once
// `miravel --preview-layout ui/Name.csb`: one layout file on its own, as the real renderer draws
// it, texts in the current language, its "show" animation played and then "idel". For the people
// who make layouts, to see a layout whose screen does not fill it yet.

#include <string>

namespace desktop {

// Replaces the running scene with the layout over the play background. False (and a reason) when
// the file cannot be used.
bool showLayoutPreview(const std::string& file, std::string& error);

}  // namespace desktop
