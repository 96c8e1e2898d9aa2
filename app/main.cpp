#include "application.h"
#include "dark_palette.h"
#include "splash.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    apply_dark_palette(app);
    app.start(create_splash());
    return app.exec();
}
