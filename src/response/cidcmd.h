#pragma once
// What may go into a response file and its install command file. The command file is a REXX
// script whose last line is a command for the workstation's command interpreter, built from
// the output directory and the response file's name without any quoting, and the same two
// texts go into the setup string of a desktop object. So a text that could end the script's
// string, start another command, redirect, expand a variable or a wildcard, or split an
// argument is refused there; a text that only goes into the response file must keep that
// file's lines whole, and a configuration value must be read back as it was written.
#include <optional>
#include <string>
#include <string_view>

#include "response/cidkind.h"
#include "response/cidread.h"

namespace dv {

// Longest first path the installer's FILE line carries.
inline constexpr std::size_t kCidFileLineChars = 199;
// Longest output directory: the longest path the workstation has.
inline constexpr std::size_t kCidDirectoryChars = 259;
// Longest response-file name.
inline constexpr std::size_t kCidNameChars = 8;

// A character that can reach the command file and setup strings unchanged in meaning.
bool cid_command_char(unsigned char c);
bool cid_command_safe(std::string_view text);

// Why `page` cannot be written into `directory` as a response file of `kind`, as the message
// to show, or nothing when it can. cid_response_text and cid_command_text format whatever
// they are given; everything that writes their texts asks this first.
std::optional<std::string> cid_refusal(const CidPageData& page, CidKind kind, std::string_view directory);

}  // namespace dv
