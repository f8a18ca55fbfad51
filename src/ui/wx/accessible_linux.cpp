// GTK: the name goes on the ATK object of the widget, and of the inner widget that takes the
// focus where wx wraps one (a slider's GtkScale, a text view inside its scrolled window, a list's
// tree view), since that is the object AT-SPI reports when the control is focused.
#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/window.h>

#include "ui/wx/accessible.h"

namespace vc::ui::wx {

void SetAccessibleName(wxWindow* control, const std::string& name) {
  if (!control || name.empty()) return;
  GtkWidget* inner = control->GetConnectWidget();
  if (auto* table = dynamic_cast<wxDataViewCtrl*>(control)) inner = GTK_WIDGET(table->GtkGetTreeView());
  for (GtkWidget* widget : {control->GetHandle(), inner}) {
    if (!widget) continue;
    if (AtkObject* acc = gtk_widget_get_accessible(widget)) atk_object_set_name(acc, name.c_str());
  }
}

}  // namespace vc::ui::wx
