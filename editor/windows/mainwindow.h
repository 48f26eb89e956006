#pragma once

// The main window: the sheet view, the two canvases with their previews, the tool buttons and
// the palette bar. It owns no behaviour; EditorWindows wires its events and syncs it.

#include "editorstate.h"

#include <QWidget>
#include <array>

class QPushButton;

namespace toolkit {
class SurfaceView;
}

namespace zelkin {

class ImageButton;

// The main window.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(EditorState& state, QWidget* parent = nullptr);

    toolkit::SurfaceView* view(const QString& objectName) const;

    QPushButton* cmdNew;
    QPushButton* cmdLoad;
    QPushButton* cmdOverw;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
    QPushButton* cmdCopy;
    QPushButton* cmdClip;
    QPushButton* cmdUndo;
    QPushButton* cmdAnime;
    toolkit::SurfaceView* sheetView;
    std::array<toolkit::SurfaceView*, 2> canvas{};  // by Side
    std::array<toolkit::SurfaceView*, 2> preview{}; // by Side
    std::array<ImageButton*, 2> marker{};           // by Side
    std::array<toolkit::SurfaceView*, 10> swatches{};
    ImageButton* imgReg;
    ImageButton* imgEdit;
    ImageButton* imgChg;
    std::array<ImageButton*, ToolCount> imgToolU{};
    std::array<ImageButton*, ToolCount> imgToolD{};
    QList<toolkit::SurfaceView*> views;

  private:
    ImageButton* addImage(const QString& name, const QPixmap& picture, int x, int y, int w, int h,
                          QWidget* parent);
    static ImageButton* place(const QString& name, ImageButton* image, int x, int y, int w, int h);
};

} // namespace zelkin
