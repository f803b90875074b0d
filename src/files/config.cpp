#include "files/config.h"

#include <new>

#include "files/fileproblem.h"
#include "files/peltoutil.h"
#include "platform/files/files.h"

namespace dv {

char Get_Boot_Drive() { return files::boot_drive(); }

std::string CONFIG_SYS_file_name() {
  std::string name = "?:\\CONFIG.SYS";
  name[0] = Get_Boot_Drive();
  return name;
}

void Get_CONFIG_SYS_file_name(std::string& name) { name = CONFIG_SYS_file_name(); }

void Read_CONFIG_SYS(File_Description& fd) { Read_File(fd, CONFIG_SYS_file_name()); }

int Write_System_File(File_Description& fd, const std::string& path, std::string_view sibling_backup,
                      bool replace) {
  fd.file_name = path;
  if (!replace) {
    Change_File_Extension(fd, "UPD");
    return Write_File(fd);
  }
  forget_file_failure();
  // The sibling backup and the new content under one lock: the backup holds exactly what the
  // new content replaces, whoever else changes the file before or after.
  files::RewriteOptions o;
  o.need_old = true;
  files::OpenResult r = files::open_rewrite(path, o);
  if (r.handle <= 0) {
    note_file_failure(path, r.error);
    return 1;
  }
  auto fail = [&](const std::string& which, files::FileError e) {
    files::abort_handle(r.handle);
    note_file_failure(which, e);
    return 1;
  };
  std::string sibling;  // planned
  if (files::had_old_content(r.handle)) {
    std::size_t bs = path.rfind('\\');
    sibling = (bs == std::string::npos ? std::string() : path.substr(0, bs + 1)) + std::string(sibling_backup);
    std::string failed;
    if (files::FileError e = files::plan_backup(r.handle, sibling, true, &failed); e != files::FileError::none)
      return fail(failed.empty() ? sibling : failed, e);
  }
  // Written in blocks of lines, so that the file's text is never held twice.
  constexpr std::size_t kBlock = 64 * 1024;
  std::string block;
  block.reserve(kBlock + 1024);
  if (!fd.first_entry)
    if (files::FileError w = files::write_raw(r.handle, block); w != files::FileError::none) return fail(path, w);
  for (const File_Entry* e = fd.first_entry; e; e = e->next) {
    block += e->text;
    block += "\r\n";
    if (block.size() >= kBlock || !e->next) {
      if (files::FileError w = files::write_raw(r.handle, block); w != files::FileError::none) return fail(path, w);
      block.clear();
    }
  }
  if (files::FileError e = files::close_handle(r.handle); e != files::FileError::none) {
    // The commit puts the backup and the new content in together and does not say which failed.
    note_file_failure(path, e, sibling);
    return 1;
  }
  return 0;
}

int Write_CONFIG_SYS(File_Description& fd, bool replace) {
  return Write_System_File(fd, CONFIG_SYS_file_name(), "CONFIG.TRB", replace);
}

void Find_Next_Delimited_String(std::optional<std::string_view> list, std::string& item, char delimiter,
                                std::optional<std::string_view>& rest) {
  item.clear();
  if (!list) {
    rest.reset();
    return;
  }
  std::string_view l = *list;
  std::size_t i = 0;
  while (i < l.size() && l[i] != delimiter && Is_Whitespace(l[i])) ++i;
  std::size_t end = l.find(delimiter, i);
  if (end == std::string_view::npos) {
    item.assign(l.substr(i));
    rest.reset();
  } else {
    item.assign(l.substr(i, end - i));
    rest = l.substr(end + 1);
  }
}

namespace {

// Removes the first item of the line's list equal to `directory` (compared upper-cased, the
// item's whitespace ignored) together with the ";" after it; a last item is cut off at its
// start, leaving the ";" before it. false when the line has no "=".
bool remove_from_list(std::string& line, const std::string& directory, std::size_t& list_start) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  list_start = eq + 1;
  std::size_t offset = list_start;
  std::optional<std::string_view> cur = std::string_view(line).substr(offset);
  std::string item;
  std::optional<std::string_view> rest;
  while (cur) {
    Find_Next_Delimited_String(cur, item, ';', rest);
    Upper_Case(item);
    Strip_All_Whitespace(item);
    if (item == directory) {
      // The item's own leading blanks go with it.
      std::size_t end = rest ? static_cast<std::size_t>(rest->data() - line.data()) : line.size();
      line.erase(offset, end - offset);
      break;
    }
    if (!rest) break;
    offset = static_cast<std::size_t>(rest->data() - line.data());
    cur = rest;
  }
  return true;
}

}  // namespace

void Add_To_Front_Of_Path(std::string& line, std::string& directory) {
  Upper_Case(directory);
  std::size_t list_start = 0;
  if (!remove_from_list(line, directory, list_start)) return;
  line.insert(list_start, directory + ";");
}

void Delete_From_Path(std::string& line, std::string& directory) {
  Upper_Case(directory);
  std::size_t list_start = 0;
  remove_from_list(line, directory, list_start);
}

}  // namespace dv
