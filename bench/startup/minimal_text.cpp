// A second yardstick: the minimal program with one Japanese caption in the Gothic face the
// programs use, so the cost of the font stack alone (configuration, database, one face, one
// line shaped) can be told from the rest of a program's start-up.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(660, 485);
    auto* caption = new QLabel(QStringLiteral("新規作成 (&N)"), &window);
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic")});
    font.setPointSizeF(9);
    caption->setFont(font);
    caption->setGeometry(8, 8, 112, 25);
    window.show();
    return app.exec();
}
