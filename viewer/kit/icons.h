// The pictures of the device and interface icons, drawn by the program itself.
#ifndef TELLARC_KIT_ICONS_H
#define TELLARC_KIT_ICONS_H

#include <QPixmap>

// Device picture of an icon state 0 to 8 (0 plain, 1 selected, 2 data, 3 selected with data, 4 error,
// 5 to 8 the first four while the device is logged), drawn at the device icon's size.
QPixmap DrawDevicePicture(int iconState, QSize size);
// Interface picture, selected or not, at the interface icon's size.
QPixmap DrawInterfacePicture(bool selected, QSize size);

#endif
