// The OS/2 forms of a program's command line and environment: the argument block
// "program\0arguments\0\0", split into host arguments without any shell, and the environment
// block "NAME=value\0...\0\0". Pure functions, for DosExecPgm and the process information block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// OS/2 keeps a program's argument and environment blocks in one 64 KiB segment; a block
// without its terminator within this many bytes is refused rather than read without end.
inline constexpr size_t kMaxBlockBytes = 64u << 10;

// Splits an arguments string at blanks and tabs. Double quotes group (and are removed), a
// backslash before a double quote makes the quote literal, every other character is literal.
std::vector<std::string> SplitArguments(std::string_view arguments);

// The host argv of an argument block: argv[0] is the program string (`programName` when the
// block is null or its program string is empty), the rest is SplitArguments of the arguments
// string. NO_ERROR, or ERROR_INVALID_PARAMETER for a block longer than kMaxBlockBytes.
uint32_t ArgvOfArgumentBlock(const char* block, const char* programName,
                             std::vector<std::string>* argv);

// The entries of an environment block, up to its empty string. NO_ERROR, or
// ERROR_BAD_ENVIRONMENT for a block longer than kMaxBlockBytes.
uint32_t EntriesOfEnvironmentBlock(const char* block, std::vector<std::string>* entries);

// Replaces every NAME=... entry with one NAME=value at the end.
void SetEnvironmentEntry(std::vector<std::string>* entries, std::string_view name,
                         std::string_view value);

// "argv0\0argv1 argv2 ...\0\0": the command-line area of a process, arguments joined with
// single blanks. The result holds the embedded zero bytes.
std::string CommandArea(const std::vector<std::string>& argv);

// "NAME=value\0...\0\0" from host entries; entries that are empty are left out, since an empty
// string ends the block.
std::string EnvironmentArea(const std::vector<std::string>& entries);

}  // namespace pm
