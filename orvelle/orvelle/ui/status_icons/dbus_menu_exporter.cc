/*
 * Serves a views menu over D-Bus as a flat tree: a root with id 0 and one entry for each child of
 * the submenu. Export registers the object, SetMenu swaps the menu and announces a new revision,
 * and host calls arrive in OnMethodCall, which resolves ids through EntryOf and builds replies
 * with Layout and PropertiesOf. Entries are not cached: an id is a position, looked up in the
 * current menu at each call. Clicks go through Clicked to the menu's delegate.
 */
#include "orvelle/orvelle/ui/status_icons/dbus_menu_exporter.h"

#include <cstring>
#include <vector>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/submenu_view.h"
#include "ui/views/view.h"

namespace {

constexpr char kMenuInterface[] = "com.canonical.dbusmenu";

// GDBus checks calls against this description before OnMethodCall or OnGetProperty runs, so the
// argument and reply types here must match the format strings used there. A name added here needs
// a branch in the matching handler.
constexpr char kMenuXml[] =
    "<node><interface name='com.canonical.dbusmenu'>"
    "<property name='Version' type='u' access='read'/>"
    "<property name='TextDirection' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='IconThemePath' type='as' access='read'/>"
    "<method name='GetLayout'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='u' direction='out'/><arg type='(ia{sv}av)' direction='out'/></method>"
    "<method name='GetGroupProperties'><arg type='ai' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a(ia{sv})' direction='out'/></method>"
    "<method name='GetProperty'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<method name='Event'><arg type='i' direction='in'/><arg type='s' direction='in'/><arg type='v' direction='in'/>"
    "<arg type='u' direction='in'/></method>"
    "<method name='EventGroup'><arg type='a(isvu)' direction='in'/><arg type='ai' direction='out'/></method>"
    "<method name='AboutToShow'><arg type='i' direction='in'/><arg type='b' direction='out'/></method>"
    "<method name='AboutToShowGroup'><arg type='ai' direction='in'/><arg type='ai' direction='out'/>"
    "<arg type='ai' direction='out'/></method>"
    "<signal name='ItemsPropertiesUpdated'><arg type='a(ia{sv})'/><arg type='a(ias)'/></signal>"
    "<signal name='LayoutUpdated'><arg type='u'/><arg type='i'/></signal>"
    "<signal name='ItemActivationRequested'><arg type='i'/><arg type='u'/></signal>"
    "</interface></node>";

// Menu labels mark their mnemonic with '&', dbusmenu with '_': a plain
// underscore is doubled, a doubled '&' stands for itself.
std::string DbusMenuLabel(const base::string16& title) {
  // Works on UTF-8 bytes, since '_' and '&' never occur inside a multibyte character. "&Cut_all"
  // becomes "_Cut__all", and "R&&D" becomes "R&D".
  std::string label;
  const std::string text = base::UTF16ToUTF8(title);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      label += "__";
    } else if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        label += '&';
        ++i;
      } else {
        label += '_';
      }
    } else {
      label += text[i];
    }
  }
  return label;
}

}  // namespace

DbusMenuExporter::DbusMenuExporter() = default;

// Unregistering needs the connection and ends the callbacks that hold a bare pointer to this
// object, so it comes before both releases. The tests cover an exporter that was never exported or
// whose registration failed.
DbusMenuExporter::~DbusMenuExporter() {
  if (object_id_)
    g_dbus_connection_unregister_object(connection_, object_id_);
  if (connection_)
    g_object_unref(connection_);
  if (info_)
    g_dbus_node_info_unref(info_);
}

// Call it once per exporter: the destructor releases just the last connection, description and
// registration stored. After a failure object_id_ stays 0, so SetMenu sends no signal, and the
// destructor still releases the other two.
bool DbusMenuExporter::Export(GDBusConnection* connection) {
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  info_ = g_dbus_node_info_new_for_xml(kMenuXml, nullptr);
  static const GDBusInterfaceVTable kVtable = {&DbusMenuExporter::OnMethodCall, &DbusMenuExporter::OnGetProperty,
                                               nullptr, {}};
  GError* error = nullptr;
  object_id_ =
      g_dbus_connection_register_object(connection_, kMenuPath, info_->interfaces[0], &kVtable, this, nullptr, &error);
  if (!object_id_) {
    LOG(WARNING) << "Cannot export the tray menu on the session bus: " << error->message;
    g_error_free(error);
    return false;
  }
  return true;
}

void DbusMenuExporter::SetMenu(views::MenuItemView* menu) {
  menu_ = menu;
  // Raised before the signal, so that hosts hear the same number GetLayout will return; from the
  // initial 1 the first call makes it 2. The 0 in the signal is the root's id: the whole layout
  // counts as changed.
  ++revision_;
  if (object_id_) {
    g_dbus_connection_emit_signal(connection_, nullptr, kMenuPath, kMenuInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", revision_, 0), nullptr);
  }
}

int DbusMenuExporter::EntryCount() const {
  return menu_ && menu_->HasSubmenu() ? menu_->GetSubmenu()->child_count() : 0;
}

// With three entries, ids 1 to 3 give children 0 to 2, while 0, 4 and negative ids give null. The
// root is therefore null here too, and callers test for id 0 themselves.
views::View* DbusMenuExporter::EntryOf(int id) const {
  return id >= 1 && id <= EntryCount() ? menu_->GetSubmenu()->child_at(id - 1) : nullptr;
}

// Returns a floating reference that the caller must hand to a container or sink. A null entry with
// a nonzero id would come out as a separator, so callers resolve the id first.
GVariant* DbusMenuExporter::PropertiesOf(int id, views::View* entry) const {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  if (id == 0) {
    g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&properties);
  }
  // The submenu holds the items and, between them, separator views.
  auto* item = dynamic_cast<views::MenuItemView*>(entry);
  if (!item) {
    g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
    return g_variant_builder_end(&properties);
  }
  const views::MenuDelegate* delegate = menu_->GetDelegate();
  const int command = item->GetCommand();
  g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(DbusMenuLabel(item->title()).c_str()));
  // Without a delegate the item's own flag decides alone.
  const bool enabled = item->enabled() && (!delegate || delegate->IsCommandEnabled(command));
  g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(enabled));
  if (item->GetType() == views::MenuItemView::CHECKBOX) {
    g_variant_builder_add(&properties, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
    g_variant_builder_add(&properties, "{sv}", "toggle-state",
                          g_variant_new_int32(delegate && delegate->IsItemChecked(command) ? 1 : 0));
  }
  return g_variant_builder_end(&properties);
}

GVariant* DbusMenuExporter::Layout() const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  const int count = EntryCount();
  for (int id = 1; id <= count; ++id) {
    // The '@' formats take over the floating values, so nothing is released here. An item, a
    // separator and an item get the ids 1, 2 and 3, each with an empty child list.
    GVariant* child = g_variant_new("(i@a{sv}@av)", id, PropertiesOf(id, EntryOf(id)),
                                    g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
    g_variant_builder_add(&children, "v", child);
  }
  return g_variant_new("(i@a{sv}av)", 0, PropertiesOf(0, nullptr), &children);
}

void DbusMenuExporter::Clicked(int id) {
  // The cast gives null for an unknown id and for a separator alike, so both end here; a found
  // item also proves that menu_ is set.
  auto* item = dynamic_cast<views::MenuItemView*>(EntryOf(id));
  if (!item)
    return;
  views::MenuDelegate* delegate = menu_->GetDelegate();
  const int command = item->GetCommand();
  // Checked again because the host acts on what it read earlier, and the command may have been
  // disabled since.
  if (delegate && item->enabled() && delegate->IsCommandEnabled(command))
    delegate->ExecuteCommand(command);
}

// Each branch answers the invocation once, which gives it up along with the parameters it owns;
// strings borrowed with '&s' must not be read after that.
void DbusMenuExporter::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<DbusMenuExporter*>(data);
  if (!strcmp(method, "GetLayout")) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", self->revision_, self->Layout()));
  } else if (!strcmp(method, "GetGroupProperties")) {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(ai@as)", &ids, nullptr);
    GVariantBuilder groups;
    g_variant_builder_init(&groups, G_VARIANT_TYPE("a(ia{sv})"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
      views::View* entry = self->EntryOf(id);
      // Ids without an entry are left out of the reply: with three entries, a request for 0, 2 and
      // 9 yields 0 and 2.
      if (id == 0 || entry)
        g_variant_builder_add(&groups, "(i@a{sv})", id, self->PropertiesOf(id, entry));
    }
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &groups));
  } else if (!strcmp(method, "GetProperty")) {
    gint32 id = 0;
    const gchar* name = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &name);
    views::View* entry = self->EntryOf(id);
    GVariant* properties = id == 0 || entry ? self->PropertiesOf(id, entry) : nullptr;
    GVariant* value = properties ? g_variant_lookup_value(properties, name, nullptr) : nullptr;
    // The dictionary is still floating, so sinking and releasing it frees it; value holds a
    // reference of its own from the lookup and outlives it.
    if (properties)
      g_variant_unref(g_variant_ref_sink(properties));
    if (value)
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    else
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no such property");
    if (value)
      g_variant_unref(value);
  } else if (!strcmp(method, "Event")) {
    gint32 id = 0;
    const gchar* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    // Compared before the reply, because event points into the parameters.
    const bool clicked = !strcmp(event, "clicked");
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // After the reply: the command may change the menu.
    if (clicked)
      self->Clicked(id);
  } else if (!strcmp(method, "EventGroup")) {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    // The ids are copied out so that the clicks can run after the reply, in the order sent.
    std::vector<int> clicked;
    gint32 id = 0;
    const gchar* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (!strcmp(event, "clicked"))
        clicked.push_back(id);
    }
    g_variant_iter_free(events);
    // Clicks on ids without an entry are dropped; none is reported back.
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
    for (int item : clicked)
      self->Clicked(item);
  } else if (!strcmp(method, "AboutToShow")) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (!strcmp(method, "AboutToShowGroup")) {
    GVariant* none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
    GVariant* no_error = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)", none, no_error));
  } else {
    // GDBus turns away names that kMenuXml lacks, so this answers a declared method that has no
    // branch above.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "unknown method %s",
                                          method);
  }
}

GVariant* DbusMenuExporter::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                          const gchar* property, GError**, gpointer) {
  if (!strcmp(property, "Version"))
    return g_variant_new_uint32(3);
  if (!strcmp(property, "TextDirection"))
    return g_variant_new_string("ltr");
  if (!strcmp(property, "Status"))
    return g_variant_new_string("normal");
  // The remaining declared property is IconThemePath, answered with an empty list.
  return g_variant_new_strv(nullptr, 0);
}
