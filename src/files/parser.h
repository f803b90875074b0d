#pragma once
// The in-memory line model of a text file (CONFIG.SYS, STARTUP.CMD and the like): an ordered,
// doubly linked list of lines, found by a forgiving prefix match that ignores case and the
// blanks users put around keywords and "=".
//
// Lines are held whole, whatever their length, and byte for byte (NUL and non-ASCII bytes
// included): a line nobody edits is written back exactly as it was read, with a CR LF line
// end (a last line that had none gets one). The program's own lines stay within 1023
// characters; lines read from disk are never cut to that.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

namespace dv {

struct File_Entry {
  std::string text;                // the line without its line end
  std::uint32_t line_number = 0;   // position in the list, from 0; valid after every edit
  File_Entry* next = nullptr;
  File_Entry* previous = nullptr;
};

// Owns its entries (released by Clear_File_Description and by the destructor).
struct File_Description {
  std::string file_name;
  std::uint32_t entry_count = 0;
  File_Entry* first_entry = nullptr;
  File_Entry* last_entry = nullptr;
  // The entries are made in blocks, not one by one: a long file has tens of thousands of lines.
  // Deleted ones wait in `spare` (linked by `next`) for the next insertion.
  std::vector<std::pair<std::unique_ptr<File_Entry[]>, std::size_t>> blocks;
  std::size_t used_in_last_block = 0;
  File_Entry* spare = nullptr;

  File_Description() = default;
  File_Description(const File_Description&) = delete;
  File_Description& operator=(const File_Description&) = delete;
  ~File_Description();
};

void Initialize_File_Description(File_Description& fd);
void Clear_File_Description(File_Description& fd);

// 0 on success, 1 if the file cannot be opened. Appends to the lines already there.
int Read_File(File_Description& fd, std::string_view path);
// 0 on success, 1 if the file cannot be created. The rewrite is crash-safe (platform layer).
int Write_File(File_Description& fd);

// 0 on success, 1 if memory runs out (the list is then unchanged).
int Add_New_Line(File_Description& fd, std::string_view text);
int Insert_Entry_Before(File_Description& fd, File_Entry* entry, std::string_view text);

// The first line whose normalised form begins with the upper-cased key, or none; also
// stored in `entry`.
File_Entry* Find_Entry(File_Description& fd, File_Entry*& entry, std::string_view key);
File_Entry* Find_Entry(File_Description& fd, std::string_view key);
// Keep the earliest (Before) or the latest (After) of several statements in `entry`.
void Before_Entry(File_Description& fd, File_Entry*& entry, std::string_view key);
void After_Entry(File_Description& fd, File_Entry*& entry, std::string_view key);

int Erase_Text_Line(File_Description& fd, std::string_view key);                 // 1 deleted, 0 none
int Erase_All_Matching_Text_Lines(File_Description& fd, std::string_view key);   // 0
void Delete_Entry(File_Description& fd, File_Entry* entry);
void Renumber_Entries(File_Description& fd);
void Substitute_Entry_Text(File_Entry* entry, std::string_view text);

// Offset into entry->text of the value of a "key=value" line: after the first "=", whitespace
// skipped; the end of the text when there is no "=".
void Find_Entry_Value(const File_Entry* entry, std::size_t& position);
// The same value as a view into the line's own text.
std::string_view Entry_Value(const File_Entry* entry);

void Change_File_Extension(File_Description& fd, std::string_view extension);

// Whether writing the lines gives exactly `bytes` (each line then CR LF), without making them.
bool Holds_Bytes(const File_Description& fd, std::string_view bytes);
// The first line of a file's `bytes` (lines as Read_File takes them) that Find_Entry would
// find, without making the line model: for a look at one statement of a long file.
std::optional<std::string_view> Find_Line(std::string_view bytes, std::string_view key);

// ---- String utilities (in place) ---------------------------------------------------
// Whitespace: space, tab, line feed, vertical tab, form feed, carriage return.
bool Is_Whitespace(char c);
void Strip_Leading_Blanks(std::string& text);
void Strip_All_Whitespace(std::string& text);
void Compress_Whitespace(std::string& text);
// `equals` is the position of an "=" in `text`.
void Strip_Whitespace(std::string& text, std::size_t equals);
void Upper_Case(std::string& text);  // ASCII letters only, as the C locale does

// The normalised form of a line, used for matching only.
std::string Normalized_Form(std::string_view line);
// Whether the normalised form of `line` begins with the upper-cased `key`.
bool Line_Matches(std::string_view line, std::string_view key);

}  // namespace dv
