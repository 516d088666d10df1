#include "common/DisplayRoutines.h"

#include "common/ChildWindow.h"
#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "platform/IconRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <cstdio>

namespace {
int g_copies = 0;

// Rounding to a whole number with halves to the even neighbour.
long long RoundEven(double v) { return std::llrint(std::nearbyint(v)); }

qint64 Rgb(long long r, long long g, long long b) { return r + 256 * g + 65536 * b; }

QColor ToColor(qint64 c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

qint64 StatColor(const QString& name)
{
    if (name == QLatin1String("CPU used by this session"))
        return Rgb(0, 0, 255);
    long long sum = 0;
    // Character codes of the ANSI code page: a character it cannot hold counts as "?".
    for (char c : name.toLatin1())
        sum += static_cast<unsigned char>(c);
    const double x = double(sum % 1000) * 255.0 / 1000.0;
    return Rgb(RoundEven(x), RoundEven(255.0 - x), 0);
}
} // namespace

QString DisplayRoutines::FormatCentiseconds(double value)
{
    const QString bad = QStringLiteral("---:--:--.--");
    if (!std::isfinite(value) || value < 0 || value > 9.0e18)
        return bad;
    const long long total = RoundEven(value);
    const long long cc = total % 100;
    const long long s = total / 100;
    const long long ss = s % 60;
    const long long m = s / 60;
    const long long mm = m % 60;
    const long long hours = m / 60;
    // Written by hand, digit by digit: lists format this for every row of every refresh.
    QChar text[32];
    int n = 0;
    char hourDigits[20];
    int h = 0;
    for (long long rest = hours; rest > 0 || h < 3; rest /= 10)
        hourDigits[h++] = char('0' + rest % 10);
    while (h > 0)
        text[n++] = QLatin1Char(hourDigits[--h]);
    const long long parts[3] = {mm, ss, cc};
    for (int k = 0; k < 3; ++k) {
        text[n++] = QLatin1Char(k == 2 ? '.' : ':');
        text[n++] = QLatin1Char(char('0' + parts[k] / 10));
        text[n++] = QLatin1Char(char('0' + parts[k] % 10));
    }
    return QString(text, n);
}

qint64 DisplayRoutines::GetStatColor(const QString& name) { return StatColor(name); }

qint64 DisplayRoutines::GetSessionStatColor(const QString& name) { return StatColor(name); }

void DisplayRoutines::SplitRGB(qint64 colour, int& red, int& green, int& blue)
{
    const qint64 b = colour / 65536;
    const qint64 g = (colour - b * 65536) / 256;
    blue = int(b);
    green = int(g);
    red = int(colour - b * 65536 - g * 256);
}

void DisplayRoutines::DrawGradientBox(QPainter& painter, int x1, int y1, int x2, int y2, int red, int green,
                                      int blue, int bandCount, int style)
{
    Q_UNUSED(bandCount);
    constexpr int kBands = 128;
    auto box = [&painter](int ax, int ay, int bx, int by, qint64 colour) {
        painter.fillRect(QRect(QPoint(ax, ay), QPoint(bx, by)).normalized(), ToColor(colour));
    };
    auto shade = [&](double m) { return Rgb(RoundEven(red * m), RoundEven(green * m), RoundEven(blue * m)); };
    if (style == 1) {
        const long long h = RoundEven((y2 - y1 + 50) / double(kBands));
        for (int i = 0; i < kBands; ++i)
            box(x1, int(y1 + h * i), x2, int(y1 + h * (i + 1)), shade(1.0 - i / 256.0));
    } else if (style == 2) {
        const long long w = RoundEven((x2 - x1) / double(kBands));
        for (int i = 0; i < kBands; ++i)
            box(int(x1 + w * i), y1, int(x1 + w * (i + 1)), y2 + 50, shade(1.0 - (kBands - i) / 256.0));
    } else {
        box(x1, y1, x2, y2, Rgb(red, green, blue));
    }
}

void DisplayRoutines::PutTextOnClipboard(const QString& text, const QString& tag)
{
    Q_UNUSED(tag);
    ++g_copies;
    CopyTextToClipboard(text);
}

int DisplayRoutines::CopyCount() { return g_copies; }

void DisplayRoutines::SetWordWrap(QTextEdit* edit, bool wrap)
{
    if (edit)
        edit->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void DisplayRoutines::SetWordWrap(QPlainTextEdit* edit, bool wrap)
{
    if (edit)
        edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void DisplayRoutines::SetRedraw(QWidget* window, bool on)
{
    if (window)
        window->setUpdatesEnabled(on);
}

void DisplayRoutines::DropDownCombo(QComboBox* combo)
{
    if (combo)
        combo->showPopup();
}

void DisplayRoutines::SetToolbarImages(QToolBar* toolbar, const QString& imageList)
{
    if (!toolbar)
        return;
    toolbar->setProperty("ImageList", imageList);
    const IconRegistry& icons = IconRegistry::Instance();
    for (QAction* a : toolbar->actions()) {
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
        QString desc = a->property("Description").toString();
        if (desc.isEmpty() && button)
            desc = button->property("Description").toString();
        if (desc.isEmpty())
            continue;
        bool number = false;
        const int n = desc.toInt(&number);
        const QIcon icon = number ? icons.Icon(imageList, n) : icons.Icon(imageList, desc);
        a->setIcon(icon);
        if (button && button->defaultAction() != a)
            button->setIcon(icon);
    }
    toolbar->update();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DisplayRoutines::ApplyActiveFormColor(QWidget* form)
{
    if (!form)
        return;
    int index = 0;
    if (MainWindowHost* host = MainWindowHost::Get())
        if (const ChildWindow* active = host->ActiveForm())
            index = active->ColorIndex;
    ColorThemes::SetFormColor(form, index, false);
}
