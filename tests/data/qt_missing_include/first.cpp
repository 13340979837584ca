/*
 * Brings in QEvent and <random>, which later files of a batch may need.
 */
#include <QEvent>
#include <QObject>

bool fixtureIsShow(const QEvent &event)
{
    return event.type() == QEvent::Show;
}

#include <random>

unsigned fixtureFirstDraw()
{
    std::mt19937 engine(1);
    return engine();
}
