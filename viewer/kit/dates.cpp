/*
 * Builds the date and time text from the system locale's own patterns.
 */
#include "kit/dates.h"

#include <QDateTime>
#include <QLocale>

#include "kit/seams.h"
#include "kit/text.h"

std::string GeneralDateText(const QDateTime &t) {
    const QLocale loc = QLocale::system();
    QString timeFormat = loc.timeFormat(QLocale::LongFormat);
    // Takes the zone's letter out of the pattern; trimmed() drops the blank it leaves at an end.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return FromQ(loc.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') + loc.toString(t.time(), timeFormat));
}

std::string DateTimeStamp() { return GeneralDateText(Now()); }
