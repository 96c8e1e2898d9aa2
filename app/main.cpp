/*
 * Runs either as a picture reader or as the full application, chosen by the arguments.
 */
#include "application.h"
#include "dark_palette.h"
#include "picture_reader.h"
#include "splash.h"
#include "termination.h"
#include "threads.h"

int main(int argc, char *argv[])
{
    if (is_picture_reader(argc, argv))
        return run_picture_reader(argv);
    catch_termination_signals();
    // On failure the process exits with status 1 before any Application exists.
    if (!toolkit_threads_can_start())
        return 1;
    Application app(argc, argv);
    apply_dark_palette(app);
    app.start(create_splash());
    return app.run();
}
