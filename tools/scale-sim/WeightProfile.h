#pragma once
#include <QList>
#include <QString>

struct Reading {
    double weight = 0;
    bool stable = false;
    int sequence = 0; // weighing number: goes up when a new load settles
};

// A scripted run of readings, e.g. "zero:5,settle:12.345,osc:12.3:0.4:6": each step gives a
// number of readings; the run starts again after the last step unless it was told not to.
//   zero[:N]            N stable zero readings (10)
//   settle:W[:N[:H]]    N unstable readings closing in on W (6), then H stable at W (20)
//   hold:W[:N]          N stable readings of W (20)
//   osc:W:A[:N]         N unstable readings swinging W+A, W-A (10)
class WeightProfile {
public:
    // False with a message for a step that does not parse.
    bool parse(const QString& text, QString* error);
    void setLoop(bool on) { m_loop = on; }
    bool atEnd() const { return !m_loop && m_step >= m_steps.size(); }
    Reading next();

private:
    struct Step {
        enum Kind { Zero, Settle, Hold, Osc } kind;
        double weight = 0;
        double amplitude = 0;
        int moving = 0; // unstable readings
        int steady = 0; // stable readings
    };

    QList<Step> m_steps;
    qsizetype m_step = 0;
    int m_index = 0;
    int m_sequence = 0;
    bool m_loop = true;
    bool m_lastStable = false;
    double m_lastWeight = 0;
};
