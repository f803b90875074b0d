// What each NetBEUI over SNA page shows of the record, and which of its controls can be used.
#include <string>

#include "netbeui/mrvconfig.h"
#include "netbeui/mrvfields.h"
#include "netbeui/mrvpages.h"
#include "notebook/fields.h"
#include "platform/window/window.h"

namespace dv {
namespace {

void enable(win::Window page, int id, bool on) { win::enable(win::window_from_id(page, id), on); }
void enable_all(win::Window page, std::initializer_list<int> ids, bool on) {
  for (int id : ids) enable(page, id, on);
}
void fill_basic(win::Window page, Morvel_Data& d) {
  Display_Basic_Panel(page, d);
  notebook::fill_page(mrv_fields(), kMrvBasic, page, d);
}

void fill_central_services(win::Window page, Morvel_Data& d) {
  notebook::fill_page(mrv_fields(), kMrvCs1, page, d);
  win::set_item_text(page, ID_MRV_NAME_SERVER, Derive_NameServer_LU(d.central_services_lu_name));
  Apply_Keyword_Rule(page, d);
}

void fill_central_services_2(win::Window page, const Morvel_Data& d) {
  notebook::fill_page(mrv_fields(), kMrvCs2, page, d);
  const bool machine = Is_Central_Services_Machine(d);
  // Another APPC NameServer keeps the database: nothing of this machine's to back up.
  const bool backup_group = machine && d.name_server_on_host == 0;
  const bool backup_fields = backup_group && d.backup_enabled != 0;
  const bool verify_fields = machine && d.verification_enabled != 0;
  enable_all(page, {ID_MRV_BACKUP_GROUP, ID_MRV_BACKUP_YES, ID_MRV_BACKUP_NO}, backup_group);
  enable_all(page, {ID_MRV_BACKUP_INTERVAL, ID_MRV_BACKUP_LABEL1, ID_MRV_BACKUP_LABEL2, ID_MRV_BACKUP_DIRECTORY,
                    ID_MRV_BACKUP_DIR_LABEL},
             backup_fields);
  enable_all(page, {ID_MRV_VERIFY_GROUP, ID_MRV_VERIFY_YES, ID_MRV_VERIFY_NO}, machine);
  enable_all(page, {ID_MRV_VERIFY_INTERVAL, ID_MRV_VERIFY_LABEL1, ID_MRV_VERIFY_LABEL2, ID_MRV_LINK_TIMEOUT,
                    ID_MRV_LINK_LABEL1, ID_MRV_LINK_LABEL2},
             verify_fields);
}

}  // namespace

void Apply_Keyword_Rule(win::Window page, Morvel_Data& d) {
  const bool machine = Is_Central_Services_Machine(d);
  if (!machine) d.start_central_services_automatically = 0;
  notebook::fill_choice(mrv_field_row(mrv_start_central_services), page, d);
  enable_all(page,
             {ID_MRV_LU_NAME, ID_MRV_LU_NAME_LABEL, ID_MRV_NAME_SERVER, ID_MRV_NAME_SERVER_LABEL,
              ID_MRV_CS_START_LABEL, ID_MRV_CS_START_YES, ID_MRV_CS_START_NO, ID_MRV_BUILTIN_LABEL,
              ID_MRV_BUILTIN_YES, ID_MRV_BUILTIN_NO},
             machine);
}

// An exact comparison, so upper and lower case matter.
bool Is_Central_Services_Machine(const Morvel_Data& d) { return d.administrator_keyword == Central_Services_Keyword(); }

void Test_Basic_Configuration_Screen_Validity(win::Window page, Morvel_Data& d) {
  const int sna = How_Many_Adapters(d, kAssignMorvel);
  const int native = How_Many_Adapters(d, kAssignNative);
  enable_all(page, {ID_MRV_LU_NAME, ID_MRV_LU_NAME_LABEL, ID_MRV_START_LABEL, ID_MRV_START_YES, ID_MRV_START_NO},
             sna > 0);
  const bool servers = LANRequesterPresent && native == 1 && sna <= 1;
  enable_all(page, {ID_MRV_SERVERS_LABEL1, ID_MRV_SERVERS_LABEL2, ID_MRV_SERVERS_LOCAL}, servers);
  enable_all(page, {ID_MRV_SERVERS_SNA, ID_MRV_SERVERS_BOTH}, servers && sna == 1);
  // The two help buttons describe the one layout they were written for.
  const bool classic = d.adapter[0] == kAssignNative && d.adapter[1] == kAssignMorvel &&
                       d.adapter[2] == kAssignNeither && d.adapter[3] == kAssignNeither;
  enable_all(page, {ID_MRV_HELP_NOTES, ID_MRV_HELP_OTHER}, classic);
  d.quick_configuration = sna > 0 ? 1 : 0;
  notebook::fill_choice(mrv_field_row(mrv_quick_configuration), page, d);
}

void Display_Basic_Panel(win::Window page, Morvel_Data& d) { Test_Basic_Configuration_Screen_Validity(page, d); }

void Display_Morvel_Data(win::Window page, int page_number, Morvel_Data& d) {
  if (page == 0) return;
  switch (page_number) {
    case kMrvBasic: fill_basic(page, d); break;
    case kMrvAdapters:
    case kMrvParameters:
    case kMrvAppc: notebook::fill_page(mrv_fields(), page_number, page, d); break;
    case kMrvCs1: fill_central_services(page, d); break;
    case kMrvCs2: fill_central_services_2(page, d); break;
    default: break;
  }
}

}  // namespace dv
