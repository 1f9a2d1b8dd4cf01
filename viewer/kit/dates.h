// The date and time texts of logs and files.
#ifndef TELLARC_KIT_DATES_H
#define TELLARC_KIT_DATES_H

#include <string>

class QDateTime;

// The date and time t as the logs and files carry it: the locale's short date, a blank and its long
// time without the time zone name ("14/12/2024 09:05:07"), as Latin-1 text.
std::string GeneralDateText(const QDateTime &t);

// The date and time of now (the program's wall clock, seams.h) in that form.
std::string DateTimeStamp();

#endif
