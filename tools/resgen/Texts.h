// The wording of every text name in each language, and the localized text files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/resgen/ResourceManifest.h"

namespace resgen {

// The text stored under `name` for `lang`; empty optional for a name without wording. A
// backslash marks a line break (the game turns it into one).
std::optional<std::string_view> textFor(std::string_view name, Lang lang);

// The property-list text of the file for `lang`: every name of kTextNames with its wording;
// empty optional (and a message on stderr) when a name has no wording.
std::optional<std::string> textFileContents(Lang lang);

}  // namespace resgen
