// List boxes (a tree widget without branches, so that columns show) and combo boxes.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "base/number.h"
#include "base/text.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/list_box.h"
#include "platform/forms/qt/adapters.h"
#include "platform/forms/qt/conversions.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/qt/model_calls.h"

namespace forms::qt {
namespace {

// Column widths in points from text such as "80 pt;1 in;2 cm"; a missing or empty entry
// is negative (share what is left).
std::vector<float> columnWidthsOf(std::u16string_view text, std::int32_t columns) {
  std::vector<float> out(static_cast<size_t>(std::max(1, columns)), -1.0f);
  size_t start = 0;
  for (size_t i = 0; i < out.size() && start <= text.size(); ++i) {
    size_t end = text.find(u';', start);
    std::u16string_view part =
        text.substr(start, end == std::u16string_view::npos ? text.npos : end - start);
    std::u16string entry = base::trim(part);
    if (!entry.empty()) {
      double v = base::val(entry);
      std::u16string unit = base::lcase(entry);
      if (unit.find(u"in") != unit.npos) v *= 72.0;
      if (unit.find(u"cm") != unit.npos) v *= 72.0 / 2.54;
      out[i] = static_cast<float>(v);
    }
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return out;
}

class ListBoxAdapter : public ControlAdapter {
 public:
  ListBoxAdapter(ListBox& list, FormWindow& window) : ControlAdapter(list, window), list_(list) {
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::MultiSelection);
    tree_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tree_->setContextMenuPolicy(Qt::NoContextMenu);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWidget(tree_, false);
    addSurface(tree_->viewport());
    QObject::connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, tree_, [this](int v) {
      if (!applying() && this->window().attached()) callModel([&] { list_.setTopIndex(v); });
    });
  }

  bool defers(Property p) const override { return p == Property::list; }

  void mousePressed(std::int16_t button, std::int16_t shift, QPoint pos) override {
    pressedButton_ = 0;
    std::int32_t row = rowAt(pos);
    if (row >= 0) {
      list_.clickRow(row, shift, button);
    } else {
      control().mouseClick(button, shift, ptX(pos.x()), ptY(pos.y()));
    }
  }
  void mouseReleased(std::int16_t, std::int16_t, QPoint) override {}
  void mouseDoubleClicked(std::int16_t button, std::int16_t shift, QPoint pos) override {
    std::int32_t row = rowAt(pos);
    float y = ptY(pos.y());
    if (row >= 0) {
      y = ListBox::kBorder / 2 +
          (static_cast<float>(row - list_.topIndex()) + 0.5f) * list_.rowHeight();
    }
    control().mouseSecondClick(button, shift, ptX(pos.x()), y);
  }

 protected:
  bool usesBaseColors() const override { return true; }
  bool fillsBackground() const override { return false; }

  void sync(Property p) override {
    switch (p) {
      case Property::list:
      case Property::font:
        rebuild();
        break;
      case Property::geometry:
        layoutColumns();
        break;
      case Property::listIndex:
      case Property::selection:
      case Property::style:
        syncSelection();
        break;
      case Property::topIndex:
        tree_->verticalScrollBar()->setValue(list_.topIndex());
        break;
      default:
        break;
    }
  }

 private:
  std::int32_t rowAt(QPoint pos) const {
    QPoint in = tree_->viewport()->mapFrom(tree_, pos);
    QTreeWidgetItem* item = tree_->itemAt(in);
    return item ? tree_->indexOfTopLevelItem(item) : -1;
  }

  void rebuild() {
    int columns = std::max(1, list_.columnCount());
    tree_->clear();
    tree_->setColumnCount(columns);
    int rowPx = px(list_.rowHeight());
    QList<QTreeWidgetItem*> items;
    items.reserve(list_.listCount());
    for (std::int32_t r = 0; r < list_.listCount(); ++r) {
      auto* item = new QTreeWidgetItem;
      for (int c = 0; c < columns; ++c) item->setText(c, toQString(list_.list(r, c)));
      item->setSizeHint(0, QSize(-1, rowPx));
      items.push_back(item);
    }
    tree_->addTopLevelItems(items);
    layoutColumns();
    syncSelection();
    tree_->verticalScrollBar()->setValue(list_.topIndex());
  }

  void layoutColumns() {
    auto widths = columnWidthsOf(list_.columnWidths(), list_.columnCount());
    // The room inside the border, less the vertical scroll bar when the rows need one.
    int total = px(list_.width()) - 2 * tree_->frameWidth();
    if (list_.listCount() > list_.visibleRows()) {
      total -= tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree_);
    }
    int fixed = 0, open = 0;
    for (float w : widths) {
      if (w >= 0) {
        fixed += px(w);
      } else {
        ++open;
      }
    }
    int share = open ? std::max(px(12), (total - fixed) / open) : 0;
    for (size_t c = 0; c < widths.size(); ++c) {
      int w = widths[c] >= 0 ? px(widths[c]) : share;
      tree_->setColumnHidden(static_cast<int>(c), w == 0);
      tree_->setColumnWidth(static_cast<int>(c), w);
    }
  }

  void syncSelection() {
    if (tree_->topLevelItemCount() != list_.listCount()) return;  // rows come at the flush
    QItemSelection selection;
    for (std::int32_t r = 0; r < list_.listCount(); ++r) {
      QTreeWidgetItem* item = tree_->topLevelItem(r);
      bool selected =
          list_.multiSelect() == MultiSelect::single ? r == list_.listIndex() : list_.selected(r);
      if (item->isSelected() != selected) item->setSelected(selected);
    }
    if (QTreeWidgetItem* current = tree_->topLevelItem(list_.listIndex())) {
      tree_->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    }
    tree_->verticalScrollBar()->setValue(list_.topIndex());
  }

  ListBox& list_;
  QTreeWidget* tree_;
};

// Styles that drop a list as a menu of every row ignore how many rows it should show: the
// boxes drop a list of ListRows rows in every style.
class ListRowsStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  // One for all boxes, made again should the application be.
  static QStyle* shared() {
    static QPointer<ListRowsStyle> style;
    if (!style) {
      style = new ListRowsStyle;
      style->setParent(qApp);
    }
    return style;
  }
};

// A combo box that tells its adapter when Qt closes the list (a click elsewhere, Esc), and
// that can go without its drop button.
class ComboWidget : public QComboBox {
 public:
  std::function<void()> onPopupHidden;
  bool showsButton = true;

  // Without its button the box's text takes the button's room, as the designer draws it. The
  // box places its editor anew on many changes: the editor's moves are watched to correct it.
  void fitEditor() {
    if (!lineEdit() || fitting_) return;
    if (watchedEditor_ != lineEdit()) {
      watchedEditor_ = lineEdit();
      watchedEditor_->installEventFilter(this);
    }
    fitting_ = true;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (!showsButton) {
      QRect arrow =
          style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
      field.setRight(std::max(field.right(), arrow.right()));
    }
    lineEdit()->setGeometry(field);
    fitting_ = false;
  }

  void showPopup() override {
    QComboBox::showPopup();
    // Opened by a press on the box: the release that ends the press is not a click in the
    // list, which would close it at once.
    releaseOpens_ = QGuiApplication::mouseButtons() & Qt::LeftButton;
    if (releaseOpens_ && !filtering_) {
      view()->parentWidget()->installEventFilter(this);
      view()->viewport()->installEventFilter(this);
      filtering_ = true;
    }
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (onPopupHidden) onPopupHidden();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == lineEdit() && !showsButton &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
      fitEditor();
    }
    if (watched != this && watched != lineEdit() && releaseOpens_) {
      if (event->type() == QEvent::MouseButtonRelease) {
        releaseOpens_ = false;
        return true;
      }
      if (event->type() == QEvent::MouseButtonPress) releaseOpens_ = false;
    }
    return QComboBox::eventFilter(watched, event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QComboBox::resizeEvent(event);
    fitEditor();
  }
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!showsButton) option.subControls &= ~QStyle::SC_ComboBoxArrow;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }

 private:
  bool releaseOpens_ = false;
  bool filtering_ = false;
  bool fitting_ = false;
  QPointer<QLineEdit> watchedEditor_;
};

class ComboBoxAdapter : public ControlAdapter {
 public:
  ComboBoxAdapter(ComboBox& combo, FormWindow& window)
      : ControlAdapter(combo, window), combo_(combo) {
    box_ = new ComboWidget;
    box_->setStyle(ListRowsStyle::shared());
    guard_ = box_;
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setContextMenuPolicy(Qt::NoContextMenu);
    setWidget(box_);
    buildEditor();
    // A row chosen in the open list: as the user's choice, then the list closes.
    QObject::connect(box_, &QComboBox::activated, box_, [this](int row) {
      if (applying() || !this->window().attached()) return;
      callModel([&] {
        combo_.chooseByUser(row);
        combo_.closeDropDown();
      });
    });
    box_->onPopupHidden = [this] {
      if (applying()) return;
      // After activated (which Qt sends once the list is hidden), so the choice comes first.
      QPointer<ComboWidget> box = box_;
      QTimer::singleShot(0, box_, [this, box] {
        if (box && this->window().attached()) callModel([&] { combo_.closeDropDown(); });
      });
    };
  }

  // The widget can outlive its adapter (a window torn down with the list shown): its hiding
  // must not call back into the adapter.
  ~ComboBoxAdapter() override {
    if (guard_) guard_->onPopupHidden = nullptr;
  }

  bool defers(Property p) const override { return p == Property::list; }
  bool ownsWheel() const override { return true; }

  void mousePressed(std::int16_t button, std::int16_t shift, QPoint pos) override {
    pressedButton_ = 0;
    control().mouseClick(button, shift, ptX(pos.x()), ptY(pos.y()));
  }
  void mouseReleased(std::int16_t, std::int16_t, QPoint) override {}

 protected:
  bool fillsBackground() const override { return false; }

  void sync(Property p) override {
    switch (p) {
      case Property::list:
        box_->clear();
        for (std::int32_t r = 0; r < combo_.listCount(); ++r) {
          box_->addItem(toQString(combo_.list(r, 0)));
        }
        syncText();
        break;
      case Property::text:
      case Property::listIndex:
      case Property::selection:
      case Property::focus:
        syncText();
        break;
      case Property::style:
        buildEditor();
        box_->showsButton = combo_.showDropButtonWhen() != ShowDropButtonWhen::never;
        box_->fitEditor();
        box_->update();
        box_->setMaxVisibleItems(combo_.listRows());
        box_->view()->setMinimumWidth(combo_.listWidth() > 0 ? px(combo_.listWidth()) : 0);
        syncText();
        break;
      case Property::dropDown:
        if (combo_.droppedDown() && !box_->view()->isVisible() && box_->isVisible()) {
          box_->showPopup();
        } else if (!combo_.droppedDown() && box_->view()->isVisible()) {
          box_->hidePopup();
        }
        break;
      default:
        break;
    }
  }

 private:
  void buildEditor() {
    bool editable = combo_.style() == ComboStyle::dropDownCombo;
    if (editable == box_->isEditable()) return;
    removeSurfaces();
    box_->setEditable(editable);
    addSurface(box_);
    if (QLineEdit* edit = box_->lineEdit()) {
      box_->setCompleter(nullptr);
      edit->setContextMenuPolicy(Qt::NoContextMenu);
      edit->setAcceptDrops(false);
      addSurface(edit);
    }
  }

  void syncText() {
    if (box_->count() != combo_.listCount()) return;  // rows come at the flush
    box_->setCurrentIndex(combo_.listIndex());
    if (QLineEdit* edit = box_->lineEdit()) {
      QString text = toQString(combo_.text());
      if (edit->text() != text) edit->setText(text);
      if (combo_.selLength() > 0 && combo_.hasFocus()) {
        edit->setSelection(combo_.selStart(), combo_.selLength());
      } else {
        edit->setCursorPosition(combo_.selStart());
      }
    }
  }

  ComboBox& combo_;
  ComboWidget* box_;
  QPointer<ComboWidget> guard_;
};

}  // namespace

std::unique_ptr<ControlAdapter> makeListAdapter(Control& control, FormWindow& window) {
  if (auto* c = dynamic_cast<ListBox*>(&control)) {
    return std::make_unique<ListBoxAdapter>(*c, window);
  }
  if (auto* c = dynamic_cast<ComboBox*>(&control)) {
    return std::make_unique<ComboBoxAdapter>(*c, window);
  }
  return nullptr;
}

}  // namespace forms::qt
