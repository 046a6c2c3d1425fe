// A separate application for the desktop tests: a text field that owns the user's
// clipboard, or a window of Japanese and English text. It takes commands on stdin
// and answers on stdout, one line each.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* field = new QLineEdit(QStringLiteral("本日は晴天なり"));
    auto* password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(field);
    layout->addWidget(password);
    form.setMinimumWidth(400);
    form.setWindowTitle(QStringLiteral("入力"));
    TextWindow text;
    QWidget* shown = &text;
    if (mode == u"field") {
        shown = &form;
        auto* data = new QMimeData;
        data->setText(QStringLiteral("the user's text"));
        data->setHtml(QStringLiteral("<b>the user's text</b>"));
        data->setData(QStringLiteral("application/x-parlo-test"), QByteArray("\x01\x02\x03", 3));
        QGuiApplication::clipboard()->setMimeData(data);
    }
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
            } else if (command == "window") {
                answer(QByteArray::number(shown->winId()));
            }
        }
    });
    // Ready once the window is mapped and has the focus.
    QTimer::singleShot(300, [] { answer("ready"); });
    return app.exec();
}
