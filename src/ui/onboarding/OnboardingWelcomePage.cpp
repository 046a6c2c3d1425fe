/*
 * Builds the welcome step of the first-run guide: three wrapped body paragraphs, a card listing
 * every guide step with its number on a tinted disc, and a closing caption. The card's title
 * labels are kept in `overviewTitles_` so that `overviewTitles` can read back exactly what the
 * card shows, in step order. `StepNumber` is a small self-painting widget that holds only its
 * number.
 */
#include "ui/design/DesignMetrics.h"
#include "ui/design/ParloCard.h"
#include "ui/design/StyledLabel.h"
#include "ui/design/TextStyles.h"
#include "ui/onboarding/OnboardingPages.h"
#include "ui/shared/ViewTexts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlo::ui {

namespace {

// The step number on a faint accent disc.
class StepNumber : public QWidget {
public:
    StepNumber(int number, QWidget* parent)
        : QWidget(parent)
        , number_(number)
    {
        // A fixed square keeps the disc round and gives every row's number the same footprint, so
        // the titles beside them line up.
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor disc = paletteColor(PaletteColor::accent, *this);
        // The disc is the accent colour at 10% opacity, and the number is drawn over it in the
        // full accent colour; both are read from the palette at each paint.
        disc.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        // The ellipse fills the whole 22 by 22 rect, so the disc's diameter is the widget's size.
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(paletteColor(PaletteColor::accent, *this));
        painter.setFont(systemFont(12, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

} // namespace

OnboardingWelcomePage::OnboardingWelcomePage(QWidget* parent)
    : OnboardingPage(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QFont body = TextStyles::body();
    column->addWidget(wrappingLabel(
        u"Parlo は、話した日本語を文章にして、使っているアプリの入力欄に入力するアプリです。"_s, body, PaletteColor::text, this));
    column->addWidget(wrappingLabel(ViewTexts::welcomePrivacy, body, PaletteColor::text, this));
    column->addSpacing(6);
    column->addWidget(wrappingLabel(u"この案内では、使い始めるための準備を順に確認します。"_s, body, PaletteColor::text, this));

    auto* overview = new ParloCard(this);
    overview->setCornerRadius(8);
    overview->contentLayout()->setContentsMargins(14, 14, 14, 14);
    overview->contentLayout()->setSpacing(8);
    // One row per `guideSteps` entry, numbered from 1: index 0 shows "1", index 3 shows "4".
    for (qsizetype i = 0; i < qsizetype(guideSteps.size()); ++i) {
        const QString stepTitle = title(guideSteps[i]);
        auto* row = new QWidget(overview);
        row->setAccessibleName(stepTitle); // the number is decoration
        auto* items = new QHBoxLayout(row);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(10);
        items->addWidget(new StepNumber(int(i + 1), row));
        auto* label = new StyledLabel(stepTitle, body, PaletteColor::text, row);
        // Appended in `guideSteps` order, which is the order `overviewTitles` returns.
        overviewTitles_.append(label);
        // Stretch 1 gives the title all the width the fixed-size number leaves.
        items->addWidget(label, 1);
        overview->addWidget(row);
    }
    column->addWidget(overview);
    column->addWidget(wrappingLabel(
        u"どの手順も「次へ」で先に進めます。許可や設定は、あとから「設定・単語辞書」で変えられます。"_s,
        TextStyles::caption(), PaletteColor::secondaryText, this));
}

// Reads the texts back from the labels, so the result is what is on screen rather than a fresh
// call to `title`.
QStringList OnboardingWelcomePage::overviewTitles() const
{
    QStringList titles;
    for (const StyledLabel* label : overviewTitles_)
        titles.append(label->text());
    return titles;
}

} // namespace parlo::ui
