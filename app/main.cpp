/*
 * Runs the process either as a picture reader or as the application, depending on its arguments.
 */
#include "application.h"
#include "dark_palette.h"
#include "picture_reader.h"
#include "signals.h"
#include "splash.h"

int main(int argc, char *argv[])
{
    // Comes first, so a reader's process returns its own exit status before any Application is
    // constructed.
    if (is_picture_reader(argc, argv))
        return run_picture_reader(argv);
    end_on_termination_signals();
    Application app(argc, argv);
    apply_dark_palette(app);
    app.start(create_splash());
    return app.exec();
}
