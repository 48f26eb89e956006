#include "windows.h"

#include "artwork.h"
#include "imagebutton.h"
#include "toolkit/fonts.h"
#include "toolkit/placement.h"
#include "toolkit/surfaceview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace zelkin {

namespace {

// Fixed border, title and close box; no minimise or maximise.
constexpr Qt::WindowFlags MainWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::MSWindowsFixedSizeDialogHint;
// Secondary windows are left through their own buttons only.
constexpr Qt::WindowFlags SecondaryWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h, double points = 9, bool bold = false) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = toolkit::gothicFont(points);
    font.setBold(bold);
    button->setFont(font);
    button->setGeometry(x, y, w, h);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

SecondaryWindow::SecondaryWindow(const char* objectName, const QString& caption, int width,
                                 int height)
    : QWidget(nullptr, SecondaryWindowFlags) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    setFixedSize(width, height);
    move(76, 101);
}

// The window manager's close requests are refused: these windows have their own buttons.
void SecondaryWindow::closeEvent(QCloseEvent* event) {
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

Form1::Form1(EditorState& state, QWidget* parent) : QWidget(parent, MainWindowFlags) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(artwork::windowIcon()));
    setFixedSize(660, 485);
    setWindowTitle(QString::fromStdString(state.document.caption));

    cmdNew = addButton("cmdNew", QStringLiteral("新規作成 (&N)"), 8, 8, 112, 25);
    cmdLoad = addButton("cmdLoad", QStringLiteral("読込編集 (&O)"), 144, 8, 112, 25);
    cmdOverw = addButton("cmdOverw", QStringLiteral("上書保存 (&S)"), 272, 8, 112, 25);
    cmdSave = addButton("cmdSave", QStringLiteral("變名保存 (&A)"), 404, 8, 112, 25);
    cmdExit = addButton("cmdExit", QStringLiteral("終了 (&X)"), 536, 8, 112, 25);

    picMain = addSurface(QStringLiteral("picMain"), state.document.picMain, 8, 40);
    const QPoint canvasAt[2] = {{8, 152}, {360, 152}};
    const QPoint previewAt[2] = {{304, 192}, {304, 340}};
    for (Side s : BothSides) {
        const auto i = static_cast<std::size_t>(s);
        CanvasSide& side = state.side(s);
        canvas[i] = addSurface(QString::fromLatin1(side.canvasName), side.canvas, canvasAt[i].x(),
                               canvasAt[i].y());
        preview[i] = addSurface(QString::fromLatin1(side.previewName), side.preview,
                                previewAt[i].x(), previewAt[i].y());
    }

    imgReg = addImage(QStringLiteral("imgReg"), artwork::registerButton(), 300, 154, 32, 32, this);
    imgEdit =
        addImage(QStringLiteral("imgEdit"), artwork::loadCellButton(), 329, 154, 32, 32, this);
    for (int i = 0; i < ToolCount; ++i) {
        const int x = i % 2 == 0 ? 305 : 330;
        const int y = 255 + 25 * (i / 2);
        const auto k = static_cast<std::size_t>(i);
        imgToolD[k] = addImage(QStringLiteral("imgToolD(%1)").arg(i), artwork::toolButton(i, true),
                               x, y, 25, 25, this);
        // The pressed picture takes no clicks.
        imgToolD[k]->setEnabled(false);
        imgToolU[k] = addImage(QStringLiteral("imgToolU(%1)").arg(i), artwork::toolButton(i, false),
                               x, y, 25, 25, this);
    }
    imgChg = addImage(QStringLiteral("imgChg"), artwork::switchButton(), 306, 392, 52, 52, this);

    cmdCopy = addButton("cmdCopy", QStringLiteral("コピー"), 5, 453, 50, 25);
    cmdClip = addButton("cmdClip", QStringLiteral("クリップ"), 56, 453, 49, 25);
    for (int k = 0; k < 10; ++k) {
        addLabel(QStringLiteral("lblPalette(%1)").arg(k), QString::number(k), 104 + 31 * k, 456, 17,
                 17, 12);
        picPalette[static_cast<std::size_t>(k)] =
            addSurface(QStringLiteral("picPalette(%1)").arg(k),
                       state.bar.picPalette[static_cast<std::size_t>(k)], 119 + 31 * k, 456);
    }
    addLabel(QStringLiteral("Label1"), QStringLiteral("描画色"), 419, 457, 47, 15, 11.25);
    addSurface(QStringLiteral("picFore"), state.bar.picFore, 467, 456);
    addLabel(QStringLiteral("Label2"), QStringLiteral("背景色"), 484, 457, 47, 15, 11.25);
    addSurface(QStringLiteral("picBack"), state.bar.picBack, 532, 456);
    cmdUndo = addButton("cmdUndo", QStringLiteral("アンドゥ"), 557, 453, 49, 25);
    cmdAnime = addButton("cmdAnime", QStringLiteral("アニメ"), 606, 453, 50, 25);

    // Scratch pictures lie right of the drawing area, where nobody sees them.
    ClipPaste& clip = state.clip;
    const std::pair<const char*, sheetcore::Surface*> scratch[] = {
        {"picUndo", &state.canvases.picUndo}, {"picClip", &clip.picClip},
        {"picJob1", &clip.picJob1},           {"picJob2", &clip.picJob2},
        {"picJob3", &clip.picJob3},           {"picMsk1", &clip.picMsk1},
        {"picMsk3", &clip.picMsk3},           {"picWork", &clip.picWork}};
    int y = 0;
    for (const auto& [name, surface] : scratch) {
        addSurface(QString::fromLatin1(name), *surface, 680, y);
        y += 56;
    }

    for (Side s : BothSides) {
        const auto i = static_cast<std::size_t>(s);
        marker[i] = addImage(QString::fromLatin1(state.side(s).markerName), artwork::pencilMarker(),
                             3, 3, 32, 32, canvas[i]);
        marker[i]->hide();
        marker[i]->setEnabled(false);
        marker[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QPushButton* Form1::addButton(const char* name, const QString& text, int x, int y, int w, int h) {
    return makeButton(this, name, text, x, y, w, h);
}

toolkit::SurfaceView* Form1::addSurface(const QString& name, sheetcore::Surface& surface, int x,
                                        int y, QWidget* parent) {
    auto* view = new toolkit::SurfaceView(surface, parent ? parent : this);
    view->setObjectName(name);
    view->placeAt(x, y);
    views.push_back(view);
    return view;
}

ImageButton* Form1::addImage(const QString& name, const QPixmap& picture, int x, int y, int w,
                             int h, QWidget* parent) {
    auto* image = new ImageButton(picture, parent);
    image->setObjectName(name);
    image->setGeometry(x, y, w, h);
    return image;
}

QLabel* Form1::addLabel(const QString& name, const QString& text, int x, int y, int w, int h,
                        double points) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setFont(toolkit::gothicFont(points));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(x, y, w, h);
    return label;
}

toolkit::SurfaceView* Form1::view(const QString& objectName) const {
    for (toolkit::SurfaceView* v : views)
        if (v->objectName() == objectName)
            return v;
    return nullptr;
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    if (onClose)
        onClose();
}

Form2::Form2(EditorState& state) : SecondaryWindow("Form2", QStringLiteral("色選択"), 276, 321) {
    picCol = new toolkit::SurfaceView(state.bar.picCol, this);
    picCol->setObjectName(QStringLiteral("picCol"));
    picCol->placeAt(8, 8);
    cmdReturn = makeButton(this, "cmdReturn", QStringLiteral("戻る"), 8, 280, 257, 33, 11.25, true);
}

EditorWindows::EditorWindows(EditorState& state, toolkit::Host& host)
    : form1(state), form2(state),
      form3(std::make_unique<SecondaryWindow>("Form3", QStringLiteral("貼付モード"), 264, 253)),
      form4(state.animation),
      form5(std::make_unique<SecondaryWindow>("Form5", QStringLiteral("切抜圖編集"), 311, 385)),
      state_(state), host_(host) {
    // The animation window is sized by its drawing area and stands in the middle of the screen.
    toolkit::centreOnScreen(&form4);

    auto& s = state_;
    auto& h = host_;
    QObject::connect(form1.cmdNew, &QPushButton::clicked,
                     [this, &s, &h] { forward([&] { s.cmdNewClick(h); }); });
    QObject::connect(form1.cmdLoad, &QPushButton::clicked,
                     [this, &s, &h] { forward([&] { s.cmdLoadClick(h); }); });
    QObject::connect(form1.cmdOverw, &QPushButton::clicked,
                     [this, &s, &h] { forward([&] { s.cmdOverwClick(h); }); });
    QObject::connect(form1.cmdSave, &QPushButton::clicked,
                     [this, &s, &h] { forward([&] { s.cmdSaveClick(h); }); });
    QObject::connect(form1.cmdExit, &QPushButton::clicked,
                     [this, &s, &h] { forward([&] { s.cmdExitClick(h); }); });
    form1.onClose = [this, &s] {
        s.windows.ended = true;
        sync();
    };

    form1.picMain->onMouseDown = [this, &s](const toolkit::MouseEvent& e) {
        forward([&] { s.picMainMouseDown(e.button, e.shift, e.x, e.y); });
    };
    QObject::connect(form1.imgEdit, &ImageButton::clicked,
                     [this, &s, &h] { forward([&] { s.imgEditClick(h); }); });
    QObject::connect(form1.imgReg, &ImageButton::clicked,
                     [this, &s] { forward([&] { s.imgRegClick(); }); });
    QObject::connect(form1.imgChg, &ImageButton::clicked,
                     [this, &s] { forward([&] { s.switchCanvas(); }); });
    for (int i = 0; i < ToolCount; ++i)
        QObject::connect(form1.imgToolU[static_cast<std::size_t>(i)], &ImageButton::clicked,
                         [this, &s, i] { forward([&] { s.selectTool(i); }); });

    // Both canvases are wired alike; each event names its side.
    for (Side side : BothSides) {
        toolkit::SurfaceView* view = form1.canvas[static_cast<std::size_t>(side)];
        view->onMouseDown = [this, &s, &h, side](const toolkit::MouseEvent& e) {
            forward([&] { s.canvasMouseDown(h, side, e.button, e.shift, e.x, e.y); });
        };
        view->onMouseMove = [this, &s, &h, side](const toolkit::MouseEvent& e) {
            forward([&] { s.canvasMouseMove(h, side, e.button, e.shift, e.x, e.y); });
        };
        view->onMouseUp = [this, &s, &h, side](const toolkit::MouseEvent& e) {
            forward([&] { s.canvasMouseUp(h, side, e.button, e.shift, e.x, e.y); });
        };
        view->onKeyDown = [this, &s, &h, side](int key, int shift) {
            forward([&] { s.canvasKeyDown(h, side, key, shift); });
        };
    }

    for (int k = 0; k < 10; ++k)
        form1.picPalette[static_cast<std::size_t>(k)]->onMouseDown =
            [this, &s, k](const toolkit::MouseEvent& e) {
                forward([&] { s.picPaletteMouseDown(k, e.button, e.shift); });
            };
    form2.picCol->onMouseDown = [this, &s, &h](const toolkit::MouseEvent& e) {
        forward([&] { s.picColMouseDown(h, e.button, e.shift, e.x, e.y); });
    };
    QObject::connect(form2.cmdReturn, &QPushButton::clicked,
                     [this, &s] { forward([&] { s.cmdReturnClick(); }); });

    QObject::connect(form1.cmdAnime, &QPushButton::clicked,
                     [this, &s] { forward([&] { s.cmdAnimeClick(); }); });
    form4.onSelectMouseDown = [this, &s](int button, int shift, int x, int y) {
        forward([&] { s.picSelectMouseDown(button, shift, x, y); });
    };
    form4.onMoveClick = [this, &s] { forward([&] { s.cmdMoveClick(); }); };
    form4.onExitClick = [this, &s] { forward([&] { s.form4ExitClick(); }); };
}

void EditorWindows::sync() {
    const EditorState& s = state_;
    form1.setWindowTitle(QString::fromStdString(s.document.caption));
    for (toolkit::SurfaceView* v : form1.views) {
        v->syncFromSurface();
        v->update();
    }
    form2.picCol->update();

    for (std::size_t i = 0; i < form1.imgToolU.size(); ++i) {
        const bool current = static_cast<int>(i) == static_cast<int>(s.canvases.currentTool);
        form1.imgToolU[i]->setVisible(!current);
        form1.imgToolD[i]->setVisible(current);
    }

    // Both markers stand over the keyboard cursor; only the active canvas's one shows.
    const QPoint markerAt(6 * s.canvases.cursorColumn + 3, 6 * s.canvases.cursorRow + 3);
    for (Side side : BothSides) {
        ImageButton* marker = form1.marker[static_cast<std::size_t>(side)];
        marker->move(markerAt);
        marker->setVisible(s.canvases.pencilCursorOn == 1 && s.side(side).canvas.Enabled);
    }

    if (s.windows.ended) {
        form4.hide();
        form2.hide();
        form1.hide();
        if (!endReported_) {
            endReported_ = true;
            if (onEnd)
                onEnd();
        }
        return;
    }

    form1.setVisible(s.windows.form1Visible);
    if (s.windows.form2Visible && !form2.isVisible())
        form2.show();
    else if (!s.windows.form2Visible && form2.isVisible())
        form2.hide();
    form4.sync();

    // Nearly every handler asks for the focus again; each request is applied once, so that
    // events that ask nothing leave the user's window and control alone.
    if (s.windows.focusRequests != appliedFocusRequests_) {
        appliedFocusRequests_ = s.windows.focusRequests;
        const QString focus = QString::fromStdString(s.windows.focus);
        QWidget* target = form1.findChild<QWidget*>(focus);
        if (!target)
            target = form2.findChild<QWidget*>(focus);
        if (target) {
            QWidget* window = target->window();
            if (QApplication::activeWindow() != window) {
                window->raise();
                window->activateWindow();
            }
            target->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace zelkin
