/*
 * Turns a task's geometry, sequences and letters into JSON. The sequences are first described as
 * slices, each a pointer to an array with its first and last index, both included; the Json
 * functions render a slice at once, while AddGeneratedFields hands the slices themselves to the
 * document.
 */
#include "formats/task_json.h"

namespace quorvane {

OutJson GeometryJson(const SeriesTask& task) {
    OutJson g = OutJson::object();
    g["N"] = task.N;
    g["KMin"] = task.KMin;
    g["KMax"] = task.KMax;
    g["TMin"] = task.TMin;
    g["TMax"] = task.TMax;
    g["FragNum"] = task.FragNum;
    g["FragLen"] = task.FragLen;
    g["AMin"] = task.AMin;
    g["AMid"] = task.AMid;
    g["BMid"] = task.BMid;
    g["BMax"] = task.BMax;
    return g;
}

IntSlice PositionsSlice(const SeriesSignal& signal) {
    return {&signal.Pos, 1, signal.FragCount};
}

IntSlice SeriesEndsSlice(const SeriesSignal& signal) {
    // Slot 0 is skipped, so a size of 4 gives 1 to 3. The cast comes before the subtraction so
    // that an empty array gives -1, an empty range, and not a huge unsigned number.
    return {&signal.SeriesEnd, 1, static_cast<int64_t>(signal.SeriesEnd.size()) - 1};
}

IntSlice SamplesSlice(const Signal& signal) {
    return {&signal.Samples, 0, int64_t{signal.Length} - 1};
}

OutJson PositionsJson(const SeriesSignal& signal) {
    return SliceJson(PositionsSlice(signal));
}

OutJson SeriesEndsJson(const SeriesSignal& signal) {
    return SliceJson(SeriesEndsSlice(signal));
}

OutJson SamplesJson(const Signal& signal) {
    return SliceJson(SamplesSlice(signal));
}

// The slices point into the task, so it must stay alive and unchanged until the document is
// written.
void AddGeneratedFields(OutDocument& doc, const SeriesTask& task) {
    doc.Add("geometry", GeometryJson(task));
    doc.Add("positions", PositionsSlice(task.Unobservable));
    doc.Add("series_ends", SeriesEndsSlice(task.Unobservable));
    doc.Add("unobservable", SamplesSlice(task.Unobservable));
    doc.Add("observable", SamplesSlice(task.Observable));
    doc.Add("noise", SamplesSlice(task.Noise));
}

OutJson LettersJson(const Alphabet& alphabet) {
    OutJson letters = OutJson::array();
    for (int32_t letter = 1; letter <= alphabet.LetterCount; ++letter) {
        // Letters are numbered from 1, so Shapes must hold LetterCount + 1 entries.
        letters.push_back(SamplesJson(*alphabet.Shapes[static_cast<std::size_t>(letter)]));
    }
    return letters;
}

}  // namespace quorvane
