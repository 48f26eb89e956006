/*
 * Builds the paste-mode dialog and the clip editor as fixed layouts of Qt controls, and moves
 * values between those controls and the editor's data. Small helpers create, name and place a
 * control and leave its ownership to the parent widget. The dialog's choice is held in its radio
 * buttons alone: one method sets them and another reads them back. The clip editor's views are
 * made from the state's surfaces in the constructor, while its label colours change through a
 * separate call.
 */
#include "clipwindows.h"

#include "toolkit/fonts.h"
#include "toolkit/surfaceview.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace zelkin {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h, double points, bool bold) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(toolkit::gothicFixedFont(points, bold));
    b->setGeometry(x, y, w, h);
    return b;
}

QGroupBox* group(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, y, w, h);
    return g;
}

QRadioButton* option(QGroupBox* parent, const char* name, const QString& text, int x, int y, int w,
                     int h) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    o->setFont(toolkit::gothicFixedFont(9.75));
    o->setGeometry(x, y, w, h);
    return o;
}

} // namespace

Form3::Form3() : SecondaryWindow(names::Form3, QStringLiteral("貼付モード"), 264, 253) {
    frmClip = group(this, names::frmClip, 8, 0, 241, 97);
    optOverWrite = option(frmClip, names::optOverWrite,
                          QStringLiteral("切取図形を其の儘、貼り付ける"), 16, 24, 209, 25);
    optSeeThrough = option(frmClip, names::optSeeThrough,
                           QStringLiteral("背景色を透かして、貼り付ける"), 16, 56, 209, 25);
    Frame1 = group(this, names::Frame1, 8, 104, 241, 97);
    optUpRight = option(Frame1, names::optUpRight, QStringLiteral("切取図形を其の儘、貼り付ける"),
                        16, 16, 217, 41);
    optSideAlt = option(Frame1, names::optSideAlt, QStringLiteral("図形を左右反転し、貼り付ける"),
                        16, 48, 217, 41);
    cmdOK = button(this, names::cmdOK, QStringLiteral("OK"), 8, 208, 113, 33, 12, false);
    cmdCancel =
        button(this, names::cmdCancel, QStringLiteral("CANCEL"), 136, 208, 113, 33, 12, false);
    // Each group keeps exactly one option selected.
    for (QGroupBox* g : {frmClip, Frame1}) {
        // The box g owns the button group and deletes it. QButtonGroup is exclusive by default,
        // and findChildren looks inside g alone, so a choice in one box leaves the other
        // untouched.
        auto* buttons = new QButtonGroup(g);
        for (QRadioButton* o : g->findChildren<QRadioButton*>())
            buttons->addButton(o);
    }
    // An exclusive group starts with nothing checked, so the first choice is made here, once the
    // buttons have joined their groups.
    showMode({});
}

PasteModeChoice Form3::mode() const {
    return {optSeeThrough->isChecked(), optSideAlt->isChecked()};
}

// Checking one button makes its group uncheck the partner. Unchecking the partner instead would do
// nothing, as Qt keeps the checked button of an exclusive group checked.
void Form3::showMode(PasteModeChoice mode) {
    (mode.seeThrough ? optSeeThrough : optOverWrite)->setChecked(true);
    (mode.mirrored ? optSideAlt : optUpRight)->setChecked(true);
}

Form5::Form5(EditorState& state)
    : SecondaryWindow(names::Form5, QStringLiteral("切抜圖編集"), 311, 385) {
    setWindowModality(Qt::ApplicationModal);
    picClip = new toolkit::SurfaceView(state.clip.clipView, this);
    picClip->setObjectName(QString::fromLatin1(names::picClip));
    picClip->placeAt(8, 8);
    // The labels do not follow the 31-pixel pitch of the swatches below: slot 0 shares x = 7 with
    // its swatch, slot 1 stands at 40 against 38, and slots 2 to 9 are one pixel further right
    // than theirs.
    const int labelX[10] = {7, 40, 70, 101, 132, 163, 194, 225, 256, 287};
    for (std::size_t i = 0; i < 10; ++i) {
        auto* label = new QLabel(QString::number(i), this);
        label->setObjectName(QStringLiteral("lblPalette(%1)").arg(i));
        label->setFont(toolkit::gothicFont(12, true));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(labelX[i], 304, 17, 17);
        label->setAutoFillBackground(false);
        lblPalette[i] = label;
        auto* swatch = new toolkit::SurfaceView(state.clip.clipSwatches[i], this);
        swatch->setObjectName(QStringLiteral("picPalette(%1)").arg(i));
        swatch->placeAt(7 + 31 * static_cast<int>(i), 320);
        picPalette[i] = swatch;
    }
    cmdExit = button(this, names::cmdExit, QStringLiteral("戻る"), 8, 344, 297, 33, 12, true);
}

void Form5::showPen(const EditorState& state) {
    const QColor text = palette().color(QPalette::ButtonText);
    for (std::size_t i = 0; i < lblPalette.size(); ++i) {
        // Changing a copy of the label's own palette keeps its other colour roles; QLabel draws
        // its text in WindowText.
        QPalette p = lblPalette[i]->palette();
        p.setColor(QPalette::WindowText,
                   state.clip.clipLabelYellow[i] ? QColor(255, 255, 0) : text);
        lblPalette[i]->setPalette(p);
    }
}

} // namespace zelkin
