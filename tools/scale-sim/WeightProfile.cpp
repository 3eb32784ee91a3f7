/*
 * Parses the comma-separated step text into Steps, then plays them back as one Reading per next()
 * call. The step cursor, the position inside the step and the weighing number are kept between
 * calls. parse() must succeed before next() gives meaningful readings, and a failed parse keeps
 * the steps it read so far.
 */
#include "WeightProfile.h"

#include <QStringList>
#include <cmath>

bool WeightProfile::parse(const QString& text, QString* error)
{
    m_steps.clear();
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = part.trimmed().split(u':');
        // A missing field takes its default, as "zero" giving 10 readings; a field that is present
        // but not a number becomes NaN.
        auto num = [&](int i, double def) {
            bool ok = true;
            const double v = i < f.size() ? f[i].toDouble(&ok) : def;
            return ok ? v : std::nan("");
        };
        Step s{};
        const QString kind = f.value(0).toLower();
        if (kind == QLatin1String("zero")) {
            s = {Step::Zero, 0, 0, 0, int(num(1, 10))};
        } else if (kind == QLatin1String("settle") && f.size() >= 2) {
            s = {Step::Settle, num(1, 0), 0, int(num(2, 6)), int(num(3, 20))};
        } else if (kind == QLatin1String("hold") && f.size() >= 2) {
            s = {Step::Hold, num(1, 0), 0, 0, int(num(2, 20))};
        } else if (kind == QLatin1String("osc") && f.size() >= 3) {
            s = {Step::Osc, num(1, 0), num(2, 0), int(num(3, 10)), 0};
        } else {
            if (error)
                *error = QStringLiteral("unknown profile step \"%1\"").arg(part);
            return false;
        }
        // Only weight and amplitude are checked for NaN; the counts are checked for being
        // negative.
        if (std::isnan(s.weight) || std::isnan(s.amplitude) || s.moving < 0 || s.steady < 0) {
            if (error)
                *error = QStringLiteral("bad number in profile step \"%1\"").arg(part);
            return false;
        }
        m_steps << s;
    }
    if (m_steps.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty profile");
        return false;
    }
    m_step = 0;
    m_index = 0;
    return true;
}

Reading WeightProfile::next()
{
    auto length = [](const Step& s) { return s.moving + s.steady; };
    // Skips exhausted steps, including steps of zero length such as zero:0, and wraps to the first
    // step when looping; tried ends the search once more than a full pass has found nothing.
    for (qsizetype tried = 0; m_step < m_steps.size() && m_index >= length(m_steps[m_step]); ++tried) {
        m_index = 0;
        if (++m_step == m_steps.size() && m_loop)
            m_step = 0;
        if (tried > m_steps.size())
            return {}; // every step is empty
    }
    if (m_step >= m_steps.size())
        return {m_lastWeight, m_lastStable, m_sequence}; // the run is over: the load stays
    const Step& s = m_steps[m_step];
    const int i = m_index++;
    Reading r;
    if (i < s.moving) {
        if (s.kind == Step::Osc) {
            // Even i gives W+A and odd i gives W-A, so osc:12.3:0.4 yields 12.7, 11.9, 12.7 and so
            // on.
            r.weight = s.weight + (i % 2 ? -s.amplitude : s.amplitude);
        } else {
            // Closing in with a damped overshoot, as a load dropped on a platform does.
            const double left = double(s.moving - i) / s.moving;
            // At i = 0 left is 1 and the cosine is 1, so the first reading is 0.65·W, for example
            // 8.024 for 12.345; the swing shrinks as left falls toward 1/N.
            r.weight = s.weight * (1 - 0.35 * left * std::cos(i * 2.1));
        }
        r.stable = false;
    } else {
        r.weight = s.kind == Step::Zero ? 0 : s.weight;
        r.stable = true;
    }
    // Only a move from unstable to a stable nonzero load counts. Stable zero steps do not count,
    // and neither does a hold that follows another stable step, so the default profile numbers
    // each settle once per pass.
    if (r.stable && !m_lastStable && r.weight > 0)
        ++m_sequence;
    m_lastStable = r.stable;
    m_lastWeight = r.weight;
    r.sequence = m_sequence;
    return r;
}
