// Uses QEvent and std::mt19937 without their headers: it compiles only behind first.cpp in a
// batch, or with the precompiled Qt and standard headers.
#include <QObject>

class FixtureWatch : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::Hide;
    }
};

unsigned fixtureDraw(unsigned seed)
{
    std::mt19937 engine(seed);
    return engine();
}
