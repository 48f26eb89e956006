#include "toolkit/application.h"

#include "toolkit/fonts.h"
#include "toolkit/silentend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPixmapCache>
#include <QRadioButton>
#include <QTranslator>
#include <QWidget>

namespace toolkit {

namespace {

// Debian's place for them, for a Qt that was configured with another.
constexpr const char* DebianTranslations = "/usr/share/qt6/translations";

constexpr const char* GroupBoxPicture =
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

// The bytes of the value in memory order, each as its low and then its high hex digit: how the
// picture cache's keys for files write numbers.
template <typename T> QString cacheKeyHex(T value) {
    static constexpr char Digits[] = "0123456789abcdef";
    QString text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        text += QLatin1Char(Digits[bytes[i] & 0xF]);
        text += QLatin1Char(Digits[bytes[i] >> 4]);
    }
    return text;
}

// The key under which QPixmap(fileName) looks for a file's picture in the cache. Should a Qt
// build name it otherwise, the entry is merely never found and the style reads the file itself.
QString pictureCacheKey(const QFileInfo& file) {
    return QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
           cacheKeyHex(static_cast<uint>(file.lastModified().toSecsSinceEpoch())) +
           cacheKeyHex(static_cast<quint64>(file.size())) + cacheKeyHex(uint{0});
}

class KeyboardManners : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            return pressFocusedButton(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Show:
        case QEvent::FocusIn:
            // Styles draw the focus frame only once the keyboard has moved the focus; here it
            // has to be seen from the start, since Return now acts on it.
            if (auto* widget = qobject_cast<QWidget*>(watched))
                widget->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
            return false;
        default:
            return false;
        }
    }

  private:
    static bool pressFocusedButton(QObject* watched, QKeyEvent* key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Option buttons and check boxes keep Return for their dialog's default button.
        if (button == nullptr || qobject_cast<QRadioButton*>(button) != nullptr ||
            qobject_cast<QCheckBox*>(button) != nullptr)
            return false;
        if (!button->isEnabled() || !button->hasFocus() || !button->isVisible())
            return true;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

// Primes the style's pictures just before the first group box is painted: a program that shows
// none does not read them at all.
class FirstGroupBoxPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QGroupBox*>(watched) != nullptr) {
            primeStylePictures();
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void primeStylePictures() {
    const QFileInfo file(QString::fromLatin1(GroupBoxPicture));
    if (!file.exists())
        return;
    QImageReader reader(file.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull())
        QPixmapCache::insert(pictureCacheKey(file), QPixmap::fromImage(picture));
}

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool installJapaneseTranslations(QApplication& application) {
    for (const QString& folder :
         {qtTranslationsFolder(), QString::fromLatin1(DebianTranslations)}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(QStringLiteral("qtbase_ja"), folder)) {
            QApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

void prepareApplication(QApplication& application) {
    watchForSilentEnds({});
    // Without the translations the programs still work, with Qt's English in its dialogs.
    installJapaneseTranslations(application);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Message boxes and file dialogs show file names.
    QApplication::setFont(gothicFontForAnyText(DefaultPointSize));
    application.installEventFilter(new KeyboardManners(&application));
    application.installEventFilter(new FirstGroupBoxPaint(&application));
}

} // namespace toolkit
