// A separate application for the desktop tests: a text field that owns the user's
// clipboard, a picture on the clipboard as an image viewer puts it there (the toolkit
// offers it in every encoding it knows and encodes on request), or a window of Japanese
// and English text. It takes commands on stdin and answers on stdout, one line each.
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

void answer(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class TextWindow : public QWidget {
public:
    TextWindow()
    {
        setFixedSize(1280, 800);
        setWindowTitle(QStringLiteral("議事録 - Notes"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QStringList lines{
            QStringLiteral("来週の定例会議は水曜日の午後に行います。"),
            QStringLiteral("Please review the release notes before Friday."),
            QStringLiteral("新しい音声入力アプリを評価しています。"),
            QStringLiteral("The meeting room is on the third floor."),
        };
        int y = 60;
        for (int i = 0; i < 6; ++i) {
            for (const QString& line : lines) {
                painter.drawText(40, y, line);
                y += 32;
            }
        }
    }
};

// A screenshot-like picture: a desktop gradient, windows with title bars, lines of text
// and a photo-like noisy panel.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(40 + 80 * x / size.width(), 60 + 100 * y / size.height(), 140);
    }
    QPainter painter(&image);
    const int unit = size.width() / 32;
    for (int i = 0; i < 4; ++i) {
        const QRect window(unit * (1 + 7 * i), unit * (2 + 3 * i), unit * 12, unit * 8);
        painter.fillRect(window, QColor(246, 246, 244));
        painter.fillRect(window.adjusted(0, 0, 0, -window.height() + unit / 2), QColor(220, 220, 218));
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(std::max(10, unit / 4));
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int row = 1; row < 14; ++row)
            painter.drawText(window.left() + unit / 3, window.top() + unit / 2 + row * unit / 2,
                             QStringLiteral("議事録 %1: The release notes are ready for review.").arg(row));
    }
    quint32 noise = 12345;
    const QRect photo(size.width() / 2, size.height() / 2, size.width() / 3, size.height() / 3);
    for (int y = photo.top(); y < photo.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x < photo.right(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27);
            line[x] = qRgb((x / 7 + n) & 255, (y / 5 + n) & 255, (x + y) / 9 & 255);
        }
    }
    return image;
}

// A control whose accessible object answers its first question late.
constexpr int slowToWakeControls = 4;
constexpr int wakeMs = 12;

class SlowToWakeAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::State state() const override
    {
        if (!awake_) {
            QThread::msleep(wakeMs);
            awake_ = true;
        }
        return QAccessibleWidget::state();
    }

private:
    mutable bool awake_ = false;
};

QAccessibleInterface* slowToWakeAccessible(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->objectName() == u"slow-to-wake")
        return new SlowToWakeAccessible(static_cast<QWidget*>(object), QAccessible::StaticText);
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // "cold": the field comes after controls whose accessibility wakes slowly, as a
    // toolkit that builds its accessible objects on the first question does: finding the
    // focus the first time takes many answers, each well within a message's time-out.
    if (mode == u"cold") {
        QAccessible::installFactory(slowToWakeAccessible);
        auto* panel = new QWidget;
        auto* row = new QHBoxLayout(panel);
        for (int i = 0; i < slowToWakeControls; ++i) {
            // Named before anything asks for its accessible object.
            auto* control = new QLabel;
            control->setObjectName(QStringLiteral("slow-to-wake"));
            control->setText(QString::number(i));
            row->addWidget(control);
        }
        layout->addWidget(panel);
    }
    auto* field = new QLineEdit(QStringLiteral("本日は晴天なり"));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    layout->addWidget(password);
    form.setMinimumWidth(400);
    form.setWindowTitle(QStringLiteral("入力"));
    TextWindow text;
    QWidget* shown = &text;
    if (mode == u"field" || mode == u"cold") {
        shown = &form;
        auto* data = new QMimeData;
        data->setText(QStringLiteral("the user's text"));
        data->setHtml(QStringLiteral("<b>the user's text</b>"));
        data->setData(QStringLiteral("application/x-parlo-test"), QByteArray("\x01\x02\x03", 3));
        QGuiApplication::clipboard()->setMimeData(data);
    }
    const QImage copied = mode == u"picture" ? picture({1920, 1080})
        : mode == u"picture4k"               ? picture({3840, 2160})
                                             : QImage();
    if (!copied.isNull())
        QGuiApplication::clipboard()->setImage(copied);
    shown->move(0, 0);
    shown->show();
    shown->activateWindow();
    field->setFocus();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            app.quit();
            return;
        }
        for (const QByteArray& command : QByteArray(buffer, count).split('\n')) {
            if (command == "field") {
                answer(field->text().toUtf8().toBase64());
            } else if (command == "select") {
                field->setFocus();
                field->setSelection(3, 2);
                answer("selected");
            } else if (command == "secure") {
                password->setFocus();
                answer("secure");
            } else if (command == "clipboard") {
                const QMimeData* data = QGuiApplication::clipboard()->mimeData();
                answer(data ? (data->text() + u'|' + data->html() + u'|'
                               + QString::fromLatin1(data->data(QStringLiteral("application/x-parlo-test")).toHex()))
                                  .toUtf8()
                                  .toBase64()
                            : QByteArray());
            } else if (command == "platform") {
                answer(QGuiApplication::platformName().toUtf8());
            } else if (command == "window") {
                answer(QByteArray::number(shown->winId()));
            } else if (command == "copy-picture") {
                // A user copies with a key or a click, which gives the toolkit a fresh
                // server time; a property change of our own window does the same here,
                // so the new owner is newer than the one before.
                shown->setWindowTitle(shown->windowTitle() == u"picture" ? QStringLiteral("picture ") : QStringLiteral("picture"));
                QTimer::singleShot(100, [&] {
                    QGuiApplication::clipboard()->setImage(copied);
                    answer("copied");
                });
            } else if (command == "formats") {
                // Every type the clipboard's owner offers, with the size of its data.
                QStringList sizes;
                if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
                    for (const QString& type : data->formats())
                        sizes << type + u'=' + QString::number(data->data(type).size());
                }
                answer(sizes.join(u' ').toUtf8().toBase64());
            }
        }
    });
    // Ready once the window is mapped and has the focus.
    QTimer::singleShot(300, [] { answer("ready"); });
    return app.exec();
}
