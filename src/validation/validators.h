#pragma once
// Value validators and address conversions. A validator takes the text to check (not
// necessarily a field's current text) and returns its verdict: accepted, or refused with the
// reason and the characters to select. It never changes the text and tells nobody: the caller
// decides whether to beep and where to show the reason (show_refusal does the showing).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/window.h"
#include "resources/message.h"

namespace dv {

// Characters an LU template may have under the mask most recently given to
// find_template_length (1..8).
extern std::uint16_t TemplateCharacters;

// Kind labels of valid_ip_address. "IP Address" and "IP Network Number" select the address
// messages and a first component of at most 223; anything else the subnet-mask messages.
inline constexpr std::string_view kKindIpAddress = "IP Address";
inline constexpr std::string_view kKindIpNetwork = "IP Network Number";
inline constexpr std::string_view kKindSubnetMask = "Subnet Mask";

// What a check found. Refused with message 0 means refused without a reason to tell.
struct Verdict {
  bool accepted = true;
  int message = 0;
  const res::Message<int>* with_number = nullptr;  // the message has "%.0i", filled with `number`
  int number = 0;
  int sel_start = -1;  // the characters to select, end exclusive; none when sel_start < 0
  int sel_end = -1;
  bool insert_mode = false;  // the field goes to insert mode

  explicit operator bool() const { return accepted; }
  // The reason as the user reads it; "" when there is none.
  std::string text() const;
};

Verdict valid_ip_address(std::string_view text, std::string_view kind);
Verdict valid_subnet_mask(std::string_view text);
Verdict valid_template(std::string_view lu_template, std::string_view mask);
Verdict valid_network_name(std::string_view text);

// Numeric fields: an empty text passes; otherwise the leading decimal number of the text
// (0 when there is none) must lie in smallest..largest. Too large is refused with `message`,
// too small with `message` + 1.
Verdict valid_number(std::string_view text, long double largest, long double smallest, int message);

// The log file name is not tested for existence or access: every name passes.
Verdict valid_filename(std::string_view name);

// The caller's half of a refusal: the reason in the status line of `page` (none when 0 or
// when the verdict has no reason), the field (when not 0) in insert mode where the verdict
// asks, given the focus and the offending characters selected. No beep: callers sound
// refusal_beep where their rules ask for it.
void show_refusal(const Verdict& v, win::Window field, win::Window page);
// The warning beep of a refused key or a failed check (1000 Hz, 70 ms).
void refusal_beep();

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
// and `next` (a raw or owning pointer). Each name must pass valid_network_name.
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
    if (!valid_network_name(std::string_view(e->mode))) return false;
  }
  return true;
}

}  // namespace dv
