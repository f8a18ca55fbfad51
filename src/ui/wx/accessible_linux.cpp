// GTK: the name goes on the ATK object of the widget, and of the inner widget that takes the
// focus where wx wraps one (a slider's GtkScale, a text view inside its scrolled window, a list's
// tree view), since that is the object AT-SPI reports when the control is focused.
#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/window.h>

#include <algorithm>

#include "ui/wx/accessible.h"

namespace vc::ui::wx {
namespace {

// The table's own connect widget is not its tree view, so the tree view is asked for explicitly.
// The list functions below test the result with GTK_IS_TREE_VIEW and do nothing for other
// controls.
GtkWidget* Inner(wxWindow* control) {
  if (auto* table = dynamic_cast<wxDataViewCtrl*>(control)) return GTK_WIDGET(table->GtkGetTreeView());
  return control->GetConnectWidget();
}

// Shared by MaySelect and the two grab-focus handlers of one list. program_fills points at the
// caller's flag, read afresh on each selection change, so that flag must outlive the list.
struct ListGuard {
  const bool* program_fills;
  bool focusing = false;
};

// GTK moves a tree view's selection to its cursor row when the view takes the focus (dropping a
// selection the program made), and selects the next row when the program removes the selected
// one; every other change (the user's keys and clicks, the program's, an assistive tool's) goes
// through.
gboolean MaySelect(GtkTreeSelection*, GtkTreeModel*, GtkTreePath*, gboolean selected, gpointer data) {
  const auto* guard = static_cast<const ListGuard*>(data);
  if (guard->focusing) return FALSE;
  // selected is the row's state before the change, so unselecting is allowed at any time and
  // selecting only while the program is not filling. When the selected row is deleted, GTK's
  // attempt on the next row comes with selected FALSE and the flag true, and is refused.
  return selected || !*guard->program_fills;
}

void Focusing(GtkWidget*, gpointer data) { static_cast<ListGuard*>(data)->focusing = true; }
void Focused(GtkWidget*, gpointer data) { static_cast<ListGuard*>(data)->focusing = false; }

struct FocusWatch {
  std::function<void(bool)> fn;
};

// FALSE lets GTK go on with its own focus handling; TRUE would stop the event here.
gboolean InnerFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<FocusWatch*>(data)->fn(true);
  return FALSE;
}
gboolean InnerFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<FocusWatch*>(data)->fn(false);
  return FALSE;
}
void FreeWatch(gpointer data, GClosure*) { delete static_cast<FocusWatch*>(data); }

// Walks the widget tree, internal children included, which gtk_container_forall visits. data lives
// on WatchInnerFocus's stack, so each connection gets its own heap copy, freed by FreeWatch with
// its closure.
void Watch(GtkWidget* widget, gpointer data) {
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), Watch, data);
  if (!gtk_widget_get_can_focus(widget)) return;
  auto* w = static_cast<FocusWatch*>(data);
  g_signal_connect_data(widget, "focus-in-event", G_CALLBACK(InnerFocusIn), new FocusWatch{w->fn}, FreeWatch,
                        GConnectFlags(0));
  g_signal_connect_data(widget, "focus-out-event", G_CALLBACK(InnerFocusOut), new FocusWatch{w->fn},
                        FreeWatch, GConnectFlags(0));
}

struct StrayKeys {
  std::function<wxWindow*()> target;
};
void FreeStray(gpointer data, GClosure*) { delete static_cast<StrayKeys*>(data); }

// Runs before the window's own key handling (wx's ends every key there, taken or not).
gboolean StrayKey(GtkWidget* widget, GdkEvent* ev, gpointer data) {
  // The "event" signal brings every kind of event to the window; only key presses are rerouted.
  if (ev->type != GDK_KEY_PRESS) return FALSE;
  GtkWindow* window = GTK_WINDOW(widget);
  GtkWidget* focus = gtk_window_get_focus(window);
  // A focus widget that is insensitive or hidden counts as none, since it could not take the key.
  if (focus && gtk_widget_is_sensitive(focus) && gtk_widget_is_visible(focus)) return FALSE;
  wxWindow* target = static_cast<StrayKeys*>(data)->target();
  if (!target) return FALSE;
  GiveFocus(target);
  // Asked again because GiveFocus may have landed on an inner widget, or nowhere. The key is sent
  // on only if something can now receive it.
  focus = gtk_window_get_focus(window);
  if (!focus || !gtk_widget_is_sensitive(focus)) return FALSE;
  // TRUE when a widget took the key, which ends its handling; otherwise the window's normal
  // handling follows.
  return gtk_window_propagate_key_event(window, &ev->key);
}

// Depth-first search for the first focusable widget. *found must start as null; the walk cannot be
// broken off, so once it is set the remaining visits return at once.
void FindFocusable(GtkWidget* widget, gpointer data) {
  auto** found = static_cast<GtkWidget**>(data);
  if (*found) return;
  if (gtk_widget_get_can_focus(widget)) {
    *found = widget;
    return;
  }
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FindFocusable, data);
}

void NameFocusable(GtkWidget* widget, gpointer name) {
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), NameFocusable, name);
  if (gtk_widget_get_can_focus(widget))
    if (AtkObject* acc = gtk_widget_get_accessible(widget))
      atk_object_set_name(acc, static_cast<char*>(name));
}

}  // namespace

void SetAccessibleName(wxWindow* control, const std::string& name) {
  // An empty name leaves whatever name the toolkit gives.
  if (!control || name.empty()) return;
  for (GtkWidget* widget : {control->GetHandle(), Inner(control)}) {
    if (!widget) continue;
    if (AtkObject* acc = gtk_widget_get_accessible(widget)) atk_object_set_name(acc, name.c_str());
  }
  // A choice takes the focus on its inner button, which the screen reader names.
  if (GtkWidget* widget = control->GetHandle(); GTK_IS_COMBO_BOX(widget))
    gtk_container_forall(GTK_CONTAINER(widget), NameFocusable, const_cast<char*>(name.c_str()));
}

// Call once per list: the selection owns the guard and frees it when its select function is
// replaced, while the handlers below keep the same pointer.
void GuardListSelection(wxWindow* list, const bool* program_fills) {
  GtkWidget* inner = Inner(list);
  if (!GTK_IS_TREE_VIEW(inner)) return;
  auto* guard = new ListGuard{program_fills};
  gtk_tree_selection_set_select_function(gtk_tree_view_get_selection(GTK_TREE_VIEW(inner)), MaySelect, guard,
                                         [](gpointer data) { delete static_cast<ListGuard*>(data); });
  // One handler runs before GTK's own grab-focus code and one after it, so focusing is true just
  // while GTK would move the selection to the cursor row.
  g_signal_connect(inner, "grab-focus", G_CALLBACK(Focusing), guard);
  g_signal_connect_after(inner, "grab-focus", G_CALLBACK(Focused), guard);
}

void CursorToSelection(wxWindow* list) {
  GtkWidget* inner = Inner(list);
  if (!GTK_IS_TREE_VIEW(inner)) return;
  auto* view = GTK_TREE_VIEW(inner);
  GtkTreeModel* model = nullptr;
  GList* rows = gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(view), &model);
  // (setting the cursor selects its row, the one already selected)
  if (rows) gtk_tree_view_set_cursor(view, static_cast<GtkTreePath*>(rows->data), nullptr, FALSE);
  // The list and its paths belong to the caller. With no selection rows is null, and freeing it
  // does nothing.
  g_list_free_full(rows, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
}

void RowChanged(wxWindow* list, int row) {
  GtkWidget* inner = Inner(list);
  if (!GTK_IS_TREE_VIEW(inner)) return;
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(inner));
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  GtkTreeIter iter;
  // A row number outside the model gives no iterator, so nothing is signalled.
  if (model && gtk_tree_model_get_iter(model, &iter, path)) gtk_tree_model_row_changed(model, path, &iter);
  gtk_tree_path_free(path);
}

// Only the widgets inside the control are connected, not the control itself, whose focus events
// the backend binds through wx.
void WatchInnerFocus(wxWindow* control, std::function<void(bool)> on_focus) {
  FocusWatch w{std::move(on_focus)};
  GtkWidget* widget = control->GetHandle();
  // (GTK makes an empty choice's button insensitive, so a window could not start on it.)
  if (GTK_IS_COMBO_BOX(widget)) g_object_set(widget, "button-sensitivity", GTK_SENSITIVITY_ON, nullptr);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), Watch, &w);
}

// text_width is the room for the text alone, while the height is measured for the whole choice.
// The backend passes the width less 60, so a choice 300 wide wraps at 240 and is measured at 300.
int WrapChoiceText(wxWindow* choice, int text_width) {
  GtkWidget* widget = choice->GetHandle();
  if (!GTK_IS_CELL_LAYOUT(widget)) return 0;
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(widget));
  bool wrapped = false;
  for (GList* c = cells; c; c = c->next) {
    if (!GTK_IS_CELL_RENDERER_TEXT(c->data)) continue;
    g_object_set(c->data, "wrap-width", text_width, "wrap-mode", PANGO_WRAP_WORD_CHAR, "ellipsize",
                 PANGO_ELLIPSIZE_NONE, nullptr);
    wrapped = true;
  }
  g_list_free(cells);
  // Without a text renderer nothing was changed, and 0 tells the caller to keep the present
  // height.
  if (!wrapped) return 0;
  gtk_widget_queue_resize(widget);
  int natural = 0;
  gtk_widget_get_preferred_height_for_width(widget, choice->GetSize().x, nullptr, &natural);
  return natural;
}

// On a combo box the focus goes to the first focusable widget inside it; if there is none, or for
// other controls, wx sets it.
void GiveFocus(wxWindow* control) {
  GtkWidget* widget = control->GetHandle();
  if (GTK_IS_COMBO_BOX(widget)) {
    GtkWidget* inner = nullptr;
    FindFocusable(widget, &inner);
    if (inner) {
      gtk_widget_grab_focus(inner);
      return;
    }
  }
  control->SetFocus();
}

bool HoldsFocus(wxWindow* control) {
  GtkWidget* widget = control ? control->GetHandle() : nullptr;
  if (!widget) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  if (!GTK_IS_WINDOW(top)) return false;
  // GTK remembers a focus widget for each window even while that window is inactive, and it may be
  // a descendant of the control's widget, hence the ancestor test.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  return focus && (focus == widget || gtk_widget_is_ancestor(focus, widget));
}

bool FocusOnAControl(wxWindow* frame, wxWindow* panel) {
  GtkWidget* top = frame ? frame->GetHandle() : nullptr;
  if (!GTK_IS_WINDOW(top)) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
  if (!focus || !gtk_widget_is_sensitive(focus) || !gtk_widget_is_visible(focus)) return false;
  // The panel may be represented by either of two widgets, so both are excluded. With a null
  // panel, any usable focus widget counts.
  return !panel || (focus != panel->GetHandle() && focus != panel->GetConnectWidget());
}

void MarkAsDialog(wxWindow* frame) {
  if (GtkWidget* top = frame ? frame->GetHandle() : nullptr; GTK_IS_WINDOW(top))
    gtk_window_set_type_hint(GTK_WINDOW(top), GDK_WINDOW_TYPE_HINT_DIALOG);
}

// A box wx runs itself ends with wxID_CANCEL. Otherwise the GTK dialog gets the response that
// closing its window would give, which makes its own loop return.
void EndBox(wxDialog* box) {
  if (!box) return;
  if (box->IsModal()) {
    box->EndModal(wxID_CANCEL);
    return;
  }
  if (GtkWidget* widget = box->GetHandle(); GTK_IS_DIALOG(widget))
    gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
}

void RouteStrayKeys(wxWindow* frame, std::function<wxWindow*()> focus_target) {
  GtkWidget* top = frame ? frame->GetHandle() : nullptr;
  if (!GTK_IS_WINDOW(top)) return;
  // "event" is emitted ahead of the specific key signal, so StrayKey sees the key first. The
  // handler owns focus_target until it is disconnected, at the latest with the window, so whatever
  // that function captures must live as long.
  g_signal_connect_data(top, "event", G_CALLBACK(StrayKey), new StrayKeys{std::move(focus_target)}, FreeStray,
                        GConnectFlags(0));
}

}  // namespace vc::ui::wx
