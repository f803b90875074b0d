#pragma once
// Value validators and address conversions. A validator takes the field a report refers to,
// the text to check (not necessarily the field's current text) and the beep and report
// switches; it returns true for an acceptable text and never changes the text. On a fault it
// beeps when asked to and, with report on, shows the reason in the status line of the page
// concerned, selects the offending characters and gives the field the focus.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/window.h"

namespace dv {

// Characters an LU template may have under the mask most recently given to
// find_template_length (1..8).
extern std::uint16_t TemplateCharacters;

// Kind labels of valid_ip_address. "IP Address" and "IP Network Number" select the address
// messages and a first component of at most 223; anything else the subnet-mask messages.
inline constexpr std::string_view kKindIpAddress = "IP Address";
inline constexpr std::string_view kKindIpNetwork = "IP Network Number";
inline constexpr std::string_view kKindSubnetMask = "Subnet Mask";

bool valid_ip_address(win::Window field, std::string_view text, std::string_view kind, bool beep, bool report);
bool valid_subnet_mask(win::Window field, std::string_view text, bool beep, bool report);
bool valid_template(win::Window field, std::string_view lu_template, std::string_view mask, bool beep, bool report);
bool valid_network_name(win::Window field, std::string_view text, bool beep, bool report);

// Numeric fields: an empty text passes; otherwise the leading decimal number of the text
// (0 when there is none) must lie in smallest..largest. Too large shows message `message`,
// too small `message` + 1, on the status line of `page`, with the beep.
bool valid_number(std::string_view text, long double largest, long double smallest, win::Window page, int message);

// The log file name is not tested for existence or access: every name passes.
bool valid_filename(win::Window field, std::string_view name, int message);

// The number of characters an LU template may have under `mask` (dotted or 0x hexadecimal;
// 8 when the mask cannot be converted); also stored in TemplateCharacters.
int find_template_length(std::string_view mask);

// Dotted text -> 32-bit value (first component in the top byte). 0 on success, else -1.
int ip_char_to_ul(std::string_view text, std::uint32_t& value);
// "0x"/"0X" hexadecimal text -> value (saturating at 0xFFFFFFFF). 0, or -1 (value untouched).
int ip_hex_to_ul(std::string_view text, std::uint32_t& value);
// Value -> "a.b.c.d".
void ip_ul_to_dot(std::string& out, std::uint32_t value);
// The classful default mask of an address ("" for class D and E addresses).
void get_default_subnet_mask(std::uint32_t address, std::string& out);

// The leading decimal number of `text` as the validators and the number filter read it:
// optional blanks, an optional sign, digits with an optional fraction and exponent. No hex,
// no "inf" or "nan". 0 when the text does not start with a number.
long double leading_number(std::string_view text);

// Mode list walk: any list of entries with members `port` (0 ends the walk), `mode` (a text)
// and `next` (a raw or owning pointer). Each name must pass valid_network_name silently.
namespace detail {
template <class T>
const T* raw_ptr(const T* p) { return p; }
template <class T, class D>
const T* raw_ptr(const std::unique_ptr<T, D>& p) { return p.get(); }
template <class T>
const T* raw_ptr(const std::shared_ptr<T>& p) { return p.get(); }
}  // namespace detail

template <class Entry>
bool valid_mode_list(const Entry* head) {
  for (const Entry* e = head; e != nullptr && e->port != 0; e = detail::raw_ptr(e->next)) {
    if (!valid_network_name(0, std::string_view(e->mode), false, false)) return false;
  }
  return true;
}

}  // namespace dv
