#include "app/screens.h"

TScreens &Screens()
{
    static TScreens screens;
    return screens;
}
