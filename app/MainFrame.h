#pragma once

#include <QMainWindow>
#include <QStringList>

class QAction;

namespace orvanex {

class COrvanexDoc;
class COrvanexView;

// The main window: fixed size, centred, no maximize button, with the menu
// and the view; files dropped on it are converted one after another.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 674;  // pixels at creation
  static constexpr int kHeight = 384;
  // Menu command numbers.
  static constexpr int kIdFileConvert = 32771;
  static constexpr int kIdFilePreview = 32772;  // an addition after Convert
  static constexpr int kIdAppExit = 57665;
  static constexpr int kIdAppAbout = 57664;

  explicit CMainFrame(COrvanexDoc& document);
  ~CMainFrame() override;

  [[nodiscard]] COrvanexView* View() const { return view_; }
  // The menu item with a command number, or null.
  [[nodiscard]] QAction* Command(int number) const;

  // Brings the window to the foreground and converts the paths in order,
  // each conversion ending before the next begins.
  void OnDropFiles(const QStringList& paths);

  // Shows the About box.
  void OnAppAbout();

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenu();
  void OnInitialUpdate();

  COrvanexView* view_;
  bool shown_ = false;
};

}  // namespace orvanex
