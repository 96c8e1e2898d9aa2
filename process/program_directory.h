#pragma once

#include <filesystem>

// The folder that holds the running program, as the file system names it: its very bytes, which
// need not be text in any encoding.
std::filesystem::path program_directory();
