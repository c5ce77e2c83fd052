// The Word stand-in's window for people: the active document's window with its panes, the
// model's visible command bars as toolbars, the File, Edit and View menus, and the status
// bar. Everything shown is read back from the model after each action, so that what a macro
// or a tool changes is what the person sees.
#pragma once

#include <QMainWindow>
#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/application/bar_controls.h"

class QSplitter;
class QToolBar;
class QAction;
class QComboBox;

namespace word {
class Application;
class Document;
}  // namespace word

namespace word::qt {

class PaneView;

class WordWindow : public QMainWindow {
 public:
  // Ctrl+Break in the window stops a running macro from then on.
  explicit WordWindow(Application& app, QWidget* parent = nullptr);
  ~WordWindow() override;

  // Reads documents, panes, bars and status from the model again.
  void refresh();
  // "name - Word", the active document's.
  void showTitle();
  // File Open, Save and Save As as the menus run them; false when cancelled or failed.
  bool openFile();
  bool save();
  bool saveAs();
  // Runs the control of a visible bar by its caption ("&" left out), as a click does.
  bool clickBarControl(const std::u16string& bar, const std::u16string& caption);

  // For tests and tools.
  const std::vector<PaneView*>& panes() const { return panes_; }
  PaneView* activePaneView() const;
  QToolBar* toolBar(const std::u16string& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMenus();
  // Has the panes show what the model moved, once the event being handled is done.
  void followModelSoon();
  // Word's window in the model is this one: its screen, state, place and size; a state a
  // tool set (a maximised Word) is taken on by the window.
  void noteFrame();
  void followFrameState();
  void rebuildPanes();
  void rebuildBars();
  // Runs a model action, telling the person of a Word error, then redraws.
  template <typename F>
  bool act(F&& action);
  // Tells the person what went wrong, unless it was their own Cancel.
  void tell(const std::exception& e);
  void toggleSpecialPane(int kind);
  // Runs a clipboard command of the active pane.
  void onPane(void (PaneView::*command)());
  // A font or size box of a bar, showing the selection's and formatting it.
  QComboBox* fontBox(CommandBarControl control);

  Application& app_;
  QSplitter* splitter_;
  std::vector<PaneView*> panes_;
  std::weak_ptr<Document> shownDoc_;
  std::vector<QToolBar*> bars_;
  QString barsKey_;  // what the bars showed when made
  QAction* hiddenText_ = nullptr;
  QAction* fieldCodes_ = nullptr;
  QAction* showAll_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  bool refreshing_ = false;
  bool followDue_ = false;
};

}  // namespace word::qt
