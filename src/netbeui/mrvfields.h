#pragma once
// The NetBEUI over SNA field table: every setting of the record with its response-file
// keyword, in the order the response-file writer emits them, and, for the settings that a
// page shows in an entry field, its page, control, limit, keystroke filter and hint. The range
// of a number is the one the pages enforce (largest while typing, smallest when the field is
// left) and the one TARBO.INI reading and a response file are held to. A row that names a
// TARBO.INI key (file_key) is read from and saved into that file by its range and default.
#include <span>

#include "netbeui/mrvdata.h"
#include "notebook/fields.h"

namespace dv {

// The settings, in response-file order. A setting a page shows in radio buttons has them in
// its row (the value each stands for, the hint when it is picked).
enum MrvVar : int {
  mrv_lu_name = 0,
  mrv_lan_requester,
  mrv_adapter0, mrv_adapter1, mrv_adapter2, mrv_adapter3,
  mrv_backup_enabled,
  mrv_backup_interval,
  mrv_backup_directory,
  mrv_verification_enabled,
  mrv_verification_interval,
  mrv_uncontacted_timeout,
  mrv_start,
  mrv_start_central_services,
  mrv_name_server_on_host,
  mrv_administrator,
  mrv_mode_name,
  mrv_class_of_service,
  mrv_session_limit,
  mrv_trace_level,
  mrv_connect_timeout,
  mrv_native_path,
  mrv_veltro_path,
  mrv_data_timeout_disabled,
  mrv_pacing_window,
  mrv_ru_size,
  mrv_max_datagram,
  mrv_refresh_interval,
  mrv_quick_configuration,
  mrv_native_sessions, mrv_native_ncbs, mrv_native_names,
  mrv_morvel_sessions, mrv_morvel_ncbs, mrv_morvel_names,
  mrv_var_count
};

// Pages (slots) and the controls of their entry fields.
enum MrvPage : int { kMrvBasic = 0, kMrvAdapters = 1, kMrvParameters = 2, kMrvAppc = 3, kMrvCs1 = 4, kMrvCs2 = 5 };
enum MrvControl : int {
  ID_MRV_LU_NAME = 13010,
  ID_MRV_NATIVE_PATH = 14168,
  ID_MRV_CONNECT_TIMEOUT = 14167,
  ID_MRV_TRACE_LEVEL = 14169,
  ID_MRV_MAX_DATAGRAM = 14178,
  ID_MRV_REFRESH = 14179,
  ID_MRV_RU_SIZE = 14173,
  ID_MRV_PACING = 14174,
  ID_MRV_MODE_NAME = 14170,
  ID_MRV_CLASS_OF_SERVICE = 14171,
  ID_MRV_SESSION_LIMIT = 14172,
  ID_MRV_ADMINISTRATOR = 14175,
  ID_MRV_BACKUP_INTERVAL = 14152,
  ID_MRV_BACKUP_DIRECTORY = 14150,
  ID_MRV_VERIFY_INTERVAL = 14162,
  ID_MRV_LINK_TIMEOUT = 14193,
};

using MrvField = notebook::Field<Morvel_Data>;

// The keyword rows (one per setting, in MrvVar order), then, without keyword, the rows of entry
// fields that show a setting in another form or a second time (the pacing window in decimal,
// the Central Services LU name on its own page).
std::span<const MrvField> mrv_fields();
const MrvField& mrv_field_row(MrvVar v);

// What a response file's Central Services LU name breaks of the rules the LU name filter holds
// typed names to (message number), or 0. The close check's rules (a name, and no period at its
// end) hold only where an adapter runs NetBEUI over SNA, which is known after the whole file.
int lu_name_outside_problem(std::string_view text);
// The first character the path filter refuses in `text`, or 0.
unsigned char path_outside_character(std::string_view text);

}  // namespace dv
