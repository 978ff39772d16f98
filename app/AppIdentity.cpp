/*
 * Gives the engine the name, maker and version under which this program runs.
 */
#include "app/AppIdentity.h"

#include "BuildConfig.h"

engine::AppInfo tarrowAppInfo() {
    engine::AppInfo app;
    app.name = "tarrow";  // ~/.local/share/tarrow, $TARROW_DATA_DIR
    app.displayName = "Tarrow";
    app.organization = "Tarrow";
    app.version = TARROW_VERSION;
    return app;
}
