#include "clipeditor.h"

#include "toolkit/fonts.h"
#include "toolkit/surfaceview.h"
#include "windowrows.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace zelkin {

ClipEditor::ClipEditor(EditorState& state)
    : SecondaryWindow(names::Form5, QStringLiteral("切抜圖編集"), 311, 385, SecondaryWindowPlace) {
    setWindowModality(Qt::ApplicationModal);
    view = new toolkit::SurfaceView(state.clip.clipView, this);
    view->setObjectName(QString::fromLatin1(names::picClip));
    view->placeAt(8, 8);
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
        swatches[i] = swatch;
    }
    cmdExit =
        fixedFontButton(this, names::cmdExit, QStringLiteral("戻る"), 8, 344, 297, 33, 12, true);
}

void ClipEditor::showPen(const EditorState& state) {
    const QColor text = palette().color(QPalette::ButtonText);
    for (std::size_t i = 0; i < lblPalette.size(); ++i) {
        QPalette p = lblPalette[i]->palette();
        p.setColor(QPalette::WindowText,
                   state.clip.clipLabelYellow[i] ? QColor(255, 255, 0) : text);
        lblPalette[i]->setPalette(p);
    }
}

} // namespace zelkin
