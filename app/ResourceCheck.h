// The start-up check of the resource folder: the program refuses to start on a folder that is
// missing or incomplete, instead of opening a window with nothing in it.
#pragma once

#include <string>
#include <vector>

// Every file of a complete resource root, relative to it (the resource generator's list).
const std::vector<std::string>& resourceRootFiles();

// Checks the resource root the program chose (engine::getResourceRootChoice). Empty when it
// holds every file; otherwise one line naming the folder, how it was chosen and the first
// missing file.
std::string checkResourceRoot();
