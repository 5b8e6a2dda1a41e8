#pragma once

// The pictures of the documentation, each a scene on its own stage (a
// fresh loopback station and the real main window over it): what the
// station holds before the start-up, and what is drawn once the window
// stands. A new window brings a scene here.

#include "database/database.h"

#include <QPixmap>
#include <functional>
#include <vector>

namespace vt::shots {

class Stage;

struct Scene
{
    const char *name;    // also the picture's name in docs/ (name.png)
    const char *about;
    // The quick start's five card holders instead of the scene's own.
    bool sampleCardHolders;
    // The rows the station's database gets before the start-up.
    std::function<std::function<void(db::Database &)>(Stage &)> seed;
    // Files the station keeps (photos), written before the start-up.
    std::function<bool(Stage &)> prepare;
    std::function<QPixmap(Stage &)> draw;
};

const std::vector<Scene> &scenes();

// Draws the scene on a stage of its own; a null picture and error when it
// could not.
QPixmap drawScene(const Scene &scene, QString &error);

} // namespace vt::shots
