#pragma once

// The camera icon the monitoring board shows in a door's camera cell. The
// picture is our own drawing; the data folder keeps it as Resimler/Cam1.ico,
// written by a SERVER station before each build of the board and read by it.

#include <QImage>
#include <QString>

namespace vt::devices {

// A small camera: body, lens and viewfinder, on a transparent ground.
QImage drawCameraIcon(int size = 32);

// dataFolder/Resimler/Cam1.ico
QString cameraIconFile(const QString &dataFolder);

// Writes the icon to path (the format follows the file's ending: .ico,
// .png). False when it cannot be written.
bool writeCameraIcon(const QString &path, int size = 32);

// Makes sure dataFolder/Resimler/Cam1.ico exists: creates the Resimler
// folder when it is missing and writes the icon when the file is missing.
// An existing icon, the site's own, is left alone. True when the file is
// there afterwards.
bool seedCameraIcon(const QString &dataFolder);

} // namespace vt::devices
