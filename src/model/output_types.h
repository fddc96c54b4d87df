#pragma once
// Which output types a program offers: one preset file "Preset/type<n>.pre" per type in the
// shipped folder. The desktop program and the terminal converter both find them here.

#include <optional>
#include <string>
#include <vector>

namespace vela {

// "type<n>" followed by `extension` (".pre" for preset files, ".txt" for the tables they are
// made from).
std::string OutputTypeFileName(int n, const std::string& extension);
// n of a file named exactly as above; none for any other name.
std::optional<int> OutputTypeOfFileName(const std::string& fileName, const std::string& extension);

// The numbers of the types whose preset files lie in `dataFolder` + "Preset/", in order.
std::vector<int> FindOutputTypes(const std::string& dataFolder);

// The skin's buttons of type n: the button that selects it and the background shown behind the
// chosen one.
std::string TypeButtonName(int n);
std::string TypeBackgroundName(int n);
// n of either (letter case ignored, as commands are compared); none for other buttons.
std::optional<int> OutputTypeOfButton(const std::string& buttonName);

}  // namespace vela
