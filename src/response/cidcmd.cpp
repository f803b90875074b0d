// The install command file and the rules for what may reach it.
#include "response/cidcmd.h"

#include <optional>
#include <span>
#include <string>

#include "resources/message.h"
#include "resources/strings.h"
#include "response/cidread.h"
#include "response/cidtexts.h"
#include "response/cidwrite.h"

namespace dv {
namespace {

using std::string_view;
constexpr char kQuote = '"';
constexpr const char* kLineEnd = "\r\n";

// Response-file path and the field (or line) at fault.
const res::Message<string_view, string_view> kCommandUnsafe{3341};
const res::Message<string_view, string_view> kLineUnsafe{3342};
const res::Message<string_view> kNotAName{3343};
const res::Message<string_view> kNoAction{3344};
// Response-file path, the field, its length and the longest taken.
const res::Message<string_view, string_view, int, int> kTooLong{3345};
constexpr int kNameField = 3346;
constexpr int kDirectoryField = 3347;

bool known_action(char a) { return a == 'I' || a == 'U' || a == 'R' || a == 'D'; }

// The name of a path field in messages: its label without the colon.
std::string label_name(int label) {
  std::string l = res::load_string(label);
  while (!l.empty() && (l.back() == ':' || l.back() == ' ')) l.pop_back();
  return l;
}

// A text as a message box can show it on one line.
std::string shown(string_view text) {
  std::string s;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    s += (c < 0x20 || c == 0x7F) ? '?' : ch;
  }
  return s;
}

// The component's configuration that the file carries: the first field that cannot go into
// it, with the message that tells why, from the keyword table the kind's file carries.
std::optional<std::string> model_refusal(CidKind kind, string_view rsp) {
  const string_view table = cid_kind_row(kind).reader;
  const CidTable* t = table.empty() ? nullptr : find_cid_table(table);
  return t != nullptr && t->refusal != nullptr ? t->refusal(rsp) : std::nullopt;
}

}  // namespace

bool cid_command_char(unsigned char c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
  return string_view(" \"'`&|<>^%;$()[]*?").find(static_cast<char>(c)) == string_view::npos;
}

bool cid_command_safe(string_view text) {
  for (char c : text)
    if (!cid_command_char(static_cast<unsigned char>(c))) return false;
  return true;
}


std::optional<std::string> cid_refusal(const CidPageData& page, CidKind kind, string_view directory) {
  const CidKindRow& row = cid_kind_row(kind);
  const std::string rsp = shown(std::string(directory) + page.name + ".RSP");
  if (!known_action(page.action)) return kNoAction.format(rsp);
  if (!cid_command_safe(page.name)) return kCommandUnsafe.format(rsp, res::load_string(kNameField));
  if (page.name.empty() || page.name.size() > kCidNameChars ||
      page.name.find_first_of(".:/\\") != std::string::npos)
    return kNotAName.format(rsp);
  if (!cid_command_safe(directory)) return kCommandUnsafe.format(rsp, res::load_string(kDirectoryField));
  if (directory.size() > kCidDirectoryChars)
    return kTooLong.format(rsp, res::load_string(kDirectoryField), static_cast<int>(directory.size()),
                           static_cast<int>(kCidDirectoryChars));
  if (!cid_line_safe(page.first_path)) return kLineUnsafe.format(rsp, label_name(row.first_label));
  // The installer's FILE line is no longer; a path cut short would install somewhere else.
  if (page.first_path.size() > kCidFileLineChars)
    return kTooLong.format(rsp, label_name(row.first_label), static_cast<int>(page.first_path.size()),
                           static_cast<int>(kCidFileLineChars));
  if (row.two_paths() && !cid_line_safe(page.second_path)) return kLineUnsafe.format(rsp, label_name(row.second_label));
  if (!row.documentation() && (page.action == 'I' || page.action == 'U')) return model_refusal(kind, rsp);
  return std::nullopt;
}

std::string cid_command_text(const CidPageData& page, CidKind kind, string_view directory) {
  using namespace cidtext;
  const CidKindRow& row = cid_kind_row(kind);
  const std::string& product = res::load_string(row.product);
  const std::string& installs = row.component_line ? res::load_string(row.component_line) : product;
  const char q = kQuote;
  const string_view name = page.name;
  std::string t;
  for (const std::string& line : {
           res::load_string(kCommandFileHeader),
           kProductName.format(q, q, q, product, q, q, q),
           kInstalls.format(q, installs, q),
           kContinue.format(q, q),
           kEmptyLine.format(q, q),
           kTypeYes.format(q, q),
           kToCancel.format(q, q),
           res::load_string(kPullAnswer),
           kIfYes.format(q, q),
           kInstallCall.format(q, directory, name, name, name, name, page.action, q, q, q),
           res::load_string(kExitWithInstallRc),
           res::load_string(kExitNothingRun),
       }) {
    t += line;
    t += kLineEnd;
  }
  return t;
}

}  // namespace dv
