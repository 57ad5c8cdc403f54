<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>quorvane::CertaintyCommands</name>
    <message>
        <source>Other work is under way; ask for the certainty once it has ended.</source>
        <translation>Other work is under way; ask for the certainty once it has ended.</translation>
    </message>
    <message>
        <source>Working out the certainty...</source>
        <translation>Working out the certainty...</translation>
    </message>
    <message>
        <source>The certainty could not be worked out: %1</source>
        <translation>The certainty could not be worked out: %1</translation>
    </message>
    <message>
        <source>Putting the certainty away...</source>
        <translation>Putting the certainty away...</translation>
    </message>
</context>
<context>
    <name>quorvane::DialogTemplates</name>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Random Pattern</source>
        <translation>Random Pattern</translation>
    </message>
    <message>
        <source>Unselect Last</source>
        <translation>Unselect Last</translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation>Unselect All</translation>
    </message>
    <message>
        <source>Show/Change Parameters</source>
        <translation>Show/Change Parameters</translation>
    </message>
    <message>
        <source>Noise Level</source>
        <translation>Noise Level</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Set Pattern</source>
        <translation>Set Pattern</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>New (same L)</source>
        <translation>New (same L)</translation>
    </message>
    <message>
        <source>Number of Fragments</source>
        <translation>Number of Fragments</translation>
    </message>
    <message>
        <source>KNOWN</source>
        <translation>KNOWN</translation>
    </message>
    <message>
        <source>UnKNOWN</source>
        <translation>UnKNOWN</translation>
    </message>
    <message>
        <source>Random Pat</source>
        <translation>Random Pat</translation>
    </message>
    <message>
        <source>Unslect All</source>
        <translation>Unslect All</translation>
    </message>
    <message>
        <source>Show/Change Params</source>
        <translation>Show/Change Params</translation>
    </message>
    <message>
        <source>Noise </source>
        <translation>Noise </translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>Params</translation>
    </message>
    <message>
        <source>New(same L)</source>
        <translation>New(same L)</translation>
    </message>
    <message>
        <source>Number of fragments</source>
        <translation>Number of fragments</translation>
    </message>
    <message>
        <source> KNOWN</source>
        <translation> KNOWN</translation>
    </message>
    <message>
        <source> UnKNOWN</source>
        <translation> UnKNOWN</translation>
    </message>
    <message>
        <source>Series Parametres</source>
        <translation>Series Parametres</translation>
    </message>
    <message>
        <source>A+</source>
        <translation>A+</translation>
    </message>
    <message>
        <source>B-</source>
        <translation>B-</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>T_min</source>
        <translation>T_min</translation>
    </message>
    <message>
        <source>T_max</source>
        <translation>T_max</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Number of series</source>
        <translation>Number of series</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>About quorvane</source>
        <translation>About quorvane</translation>
    </message>
    <message>
        <source>Copyright (C) 2026</source>
        <translation>Copyright (C) 2026</translation>
    </message>
</context>
<context>
    <name>quorvane::DictionaryPane</name>
    <message>
        <source>Длина образца = %1</source>
        <translation>Pattern length = %1</translation>
    </message>
</context>
<context>
    <name>quorvane::ExperimentCommands</name>
    <message>
        <source>Saving %1...</source>
        <translation>Saving %1...</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>Cannot save %1: %2</translation>
    </message>
    <message>
        <source>Opening %1...</source>
        <translation>Opening %1...</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Save Experiment</source>
        <translation>Save Experiment</translation>
    </message>
    <message>
        <source>Open Experiment</source>
        <translation>Open Experiment</translation>
    </message>
</context>
<context>
    <name>quorvane::ExportCommands</name>
    <message>
        <source>A picture must be 1 to %1 pixels a side.</source>
        <translation>A picture must be 1 to %1 pixels a side.</translation>
    </message>
    <message>
        <source>Not enough memory for a picture of this size.</source>
        <translation>Not enough memory for a picture of this size.</translation>
    </message>
    <message>
        <source>The picture could not be encoded as PNG.</source>
        <translation>The picture could not be encoded as PNG.</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>PNG image (*.png);;SVG drawing (*.svg)</source>
        <translation>PNG image (*.png);;SVG drawing (*.svg)</translation>
    </message>
    <message>
        <source>Export Estimation</source>
        <translation>Export Estimation</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
</context>
<context>
    <name>quorvane::LetterCommands</name>
    <message>
        <source>Open &amp;Letters...</source>
        <translation>Open &amp;Letters...</translation>
    </message>
    <message>
        <source>Standard Le&amp;tters</source>
        <translation>Standard Le&amp;tters</translation>
    </message>
    <message>
        <source>Save Lette&amp;rs...</source>
        <translation>Save Lette&amp;rs...</translation>
    </message>
    <message>
        <source>Make Letter from Selection</source>
        <translation>Make Letter from Selection</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Reading %1...</translation>
    </message>
    <message>
        <source>There are no letters to save.</source>
        <translation>There are no letters to save.</translation>
    </message>
    <message>
        <source>There is no Observable plot to cut a letter from yet.</source>
        <translation>There is no Observable plot to cut a letter from yet.</translation>
    </message>
    <message>
        <source>Select the letter's samples on the Observable plot with Shift+drag first.</source>
        <translation>Select the letter's samples on the Observable plot with Shift+drag first.</translation>
    </message>
    <message>
        <source>The selection holds %1 samples, but the letters in use have %2.</source>
        <translation>The selection holds %1 samples, but the letters in use have %2.</translation>
    </message>
    <message>
        <source>A letter holds %1 to %2 samples; the selection holds %3.</source>
        <translation>A letter holds %1 to %2 samples; the selection holds %3.</translation>
    </message>
    <message>
        <source>There is no room for another letter: at most %1 letters of %2 samples in all.</source>
        <translation>There is no room for another letter: at most %1 letters of %2 samples in all.</translation>
    </message>
    <message>
        <source>Samples %1 to %2 are all 0: a letter of zeros cannot be told apart from no letter.</source>
        <translation>Samples %1 to %2 are all 0: a letter of zeros cannot be told apart from no letter.</translation>
    </message>
    <message>
        <source>Open Letters</source>
        <translation>Open Letters</translation>
    </message>
    <message>
        <source>Save Letters</source>
        <translation>Save Letters</translation>
    </message>
</context>
<context>
    <name>quorvane::MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>Next Pane</source>
        <translation>Next Pane</translation>
    </message>
    <message>
        <source>Previous Pane</source>
        <translation>Previous Pane</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Word</source>
        <translation>&amp;Word</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;About quorvane...</source>
        <translation>&amp;About quorvane...</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>The English texts could not be loaded; the window stays in Russian.</source>
        <translation>The English texts could not be loaded; the window stays in Russian.</translation>
    </message>
    <message>
        <source>Erase Last Letter</source>
        <translation>Erase Last Letter</translation>
    </message>
    <message>
        <source>Empty Dictionary</source>
        <translation>Empty Dictionary</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>Show &amp;All</source>
        <translation>Show &amp;All</translation>
    </message>
    <message>
        <source>Pan &amp;Left</source>
        <translation>Pan &amp;Left</translation>
    </message>
    <message>
        <source>Pan &amp;Right</source>
        <translation>Pan &amp;Right</translation>
    </message>
    <message>
        <source>Go to &amp;Sample...</source>
        <translation>Go to &amp;Sample...</translation>
    </message>
    <message>
        <source>Go to &amp;Fragment...</source>
        <translation>Go to &amp;Fragment...</translation>
    </message>
    <message>
        <source>Go to Sample</source>
        <translation>Go to Sample</translation>
    </message>
    <message>
        <source>Sample (0 to %1):</source>
        <translation>Sample (0 to %1):</translation>
    </message>
    <message>
        <source>The estimation has no fragments.</source>
        <translation>The estimation has no fragments.</translation>
    </message>
    <message>
        <source>Go to Fragment</source>
        <translation>Go to Fragment</translation>
    </message>
    <message>
        <source>Estimated fragment (1 to %1):</source>
        <translation>Estimated fragment (1 to %1):</translation>
    </message>
    <message>
        <source>Pattern Given</source>
        <translation>Pattern Given</translation>
    </message>
    <message>
        <source>Recognize a Word of L Letters...</source>
        <translation>Recognize a Word of L Letters...</translation>
    </message>
    <message>
        <source>Recognize Any Sequence...</source>
        <translation>Recognize Any Sequence...</translation>
    </message>
    <message>
        <source>Letters in the word (L):</source>
        <translation>Letters in the word (L):</translation>
    </message>
    <message>
        <source>Switch cost (added for every series after the first):</source>
        <translation>Switch cost (added for every series after the first):</translation>
    </message>
    <message>
        <source>&amp;Variants...</source>
        <translation>&amp;Variants...</translation>
    </message>
    <message>
        <source>Each letter as it is, no price per fragment</source>
        <translation>Each letter as it is, no price per fragment</translation>
    </message>
    <message>
        <source>&amp;Certainty Strip</source>
        <translation>&amp;Certainty Strip</translation>
    </message>
    <message>
        <source>&amp;Estimated Samples Overlay</source>
        <translation>&amp;Estimated Samples Overlay</translation>
    </message>
    <message>
        <source>Value &amp;Axes</source>
        <translation>Value &amp;Axes</translation>
    </message>
    <message>
        <source>Re&amp;sidual</source>
        <translation>Re&amp;sidual</translation>
    </message>
    <message>
        <source>Light &amp;Envelope</source>
        <translation>Light &amp;Envelope</translation>
    </message>
    <message>
        <source>O&amp;verview</source>
        <translation>O&amp;verview</translation>
    </message>
    <message>
        <source>Обнаружение фрагментов и разбиение последовательности на серии идентичных фрагментов (образец задан).</source>
        <translation>Detection of fragments and division of a sequence into series of identical fragments (pattern given).</translation>
    </message>
</context>
<context>
    <name>quorvane::Messages</name>
    <message>
        <source>Длина образца не выбрана: случайный образец не составлен.</source>
        <translation>No pattern length was chosen: no random pattern was made.</translation>
    </message>
    <message>
        <source>Не выбран словарь!!!</source>
        <translation>No dictionary chosen!!!</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>Не выбран образец.</source>
        <translation>No pattern chosen.</translation>
    </message>
    <message>
        <source>Слишком длинные слова в словаре!!!</source>
        <translation>The words in the dictionary are too long!!!</translation>
    </message>
    <message>
        <source>Выбранное слово слишком длино, чтобы быть образцом</source>
        <translation>The chosen word is too long to be a pattern</translation>
    </message>
    <message>
        <source>Образец не содержит ни одной буквы.</source>
        <translation>The pattern holds no letter.</translation>
    </message>
    <message>
        <source>Образец содержит букву вне алфавита.</source>
        <translation>The pattern holds a letter outside the alphabet.</translation>
    </message>
    <message>
        <source>Фрагменты не помещаются: для последнего фрагмента нет допустимых позиций.</source>
        <translation>The fragments do not fit: the last fragment has no admissible position.</translation>
    </message>
    <message>
        <source>Уровень шума слишком велик для последовательности такой длины.</source>
        <translation>The noise level is too high for a sequence of this length.</translation>
    </message>
    <message>
        <source>Буквы слишком велики для последовательности такой длины.</source>
        <translation>The letters are too large for a sequence of this length.</translation>
    </message>
    <message>
        <source>Не хватило памяти для разбиения последовательности.</source>
        <translation>There was not enough memory to divide the sequence.</translation>
    </message>
    <message>
        <source>Стандартные параметры рассчитаны на буквы из 20 отсчётов. Выберите "Another" и задайте параметры для своих букв.</source>
        <translation>The standard parameters are made for letters of 20 samples. Choose "Another" and set the parameters for your letters.</translation>
    </message>
    <message>
        <source>Разбиение прервано.</source>
        <translation>The division was cancelled.</translation>
    </message>
    <message>
        <source>Параметры некорректны</source>
        <translation>The parameters are invalid</translation>
    </message>
    <message>
        <source>Параметры некорректны: значение AMid недопустимо</source>
        <translation>The parameters are invalid: the value of AMid is not admissible</translation>
    </message>
    <message>
        <source>Параметры некорректны: значение BMid недопустимо</source>
        <translation>The parameters are invalid: the value of BMid is not admissible</translation>
    </message>
    <message>
        <source>Параметры некорректны: значение TMin недопустимо</source>
        <translation>The parameters are invalid: the value of TMin is not admissible</translation>
    </message>
    <message>
        <source>Параметры некорректны: значение TMax недопустимо</source>
        <translation>The parameters are invalid: the value of TMax is not admissible</translation>
    </message>
    <message>
        <source>Параметры некорректны: множество допустимых значений пусто </source>
        <translation>The parameters are invalid: the set of admissible values is empty </translation>
    </message>
    <message>
        <source>Слишком долгое разбиение: для локальных стоимостей нужно %1 умножений, а допустимо не более %2. Уменьшите длину последовательности или образца.</source>
        <translation>The division would take too long: its local costs need %1 multiplications, and at most %2 are allowed. Shorten the sequence or the pattern.</translation>
    </message>
    <message>
        <source>Слишком много фрагментов: при этих параметрах их не меньше %1, а генератор размещает не более %2. Уменьшите B- до %3 или увеличьте T_max до %4.</source>
        <translation>Too many fragments: with these parameters there are at least %1, and the generator places at most %2. Lower B- to %3 or raise T_max to %4.</translation>
    </message>
    <message>
        <source>Слишком длинная последовательность: для разбиения нужно %1 МБ памяти, а допустимо %2 МБ.</source>
        <translation>The sequence is too long: its division needs %1 MB of memory, and %2 MB are allowed.</translation>
    </message>
    <message>
        <source> С этим образцом допустима длина не более %1 отсчётов.</source>
        <translation> With this pattern the length may be at most %1 samples.</translation>
    </message>
    <message>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Please enter an integer between %1 and %2.</translation>
    </message>
    <message>
        <source>Background of %1</source>
        <translation>Background of %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Running median of W samples (W odd, 0: the whole sequence's median)</source>
        <translation>Running median of W samples (W odd, 0: the whole sequence's median)</translation>
    </message>
    <message>
        <source>Constant</source>
        <translation>Constant</translation>
    </message>
    <message>
        <source>&amp;Background:</source>
        <translation>&amp;Background:</translation>
    </message>
    <message>
        <source>&amp;W or constant:</source>
        <translation>&amp;W or constant:</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Results and summary</source>
        <translation>Results and summary</translation>
    </message>
    <message>
        <source>&amp;Picture:</source>
        <translation>&amp;Picture:</translation>
    </message>
    <message>
        <source>&amp;Width (pixels):</source>
        <translation>&amp;Width (pixels):</translation>
    </message>
    <message>
        <source>&amp;Height (pixels):</source>
        <translation>&amp;Height (pixels):</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 is too large: at most %2 MB can be read.</source>
        <translation>%1 is too large: at most %2 MB can be read.</translation>
    </message>
    <message>
        <source>%1 is too large for a file of letters.</source>
        <translation>%1 is too large for a file of letters.</translation>
    </message>
    <message>
        <source>Selection: samples %1 to %2, %3 samples</source>
        <translation>Selection: samples %1 to %2, %3 samples</translation>
    </message>
    <message>
        <source>; your letters have %1</source>
        <translation>; your letters have %1</translation>
    </message>
    <message>
        <source>; the built-in letters have %1, a letter made from it starts a set of your own</source>
        <translation>; the built-in letters have %1, a letter made from it starts a set of your own</translation>
    </message>
    <message>
        <source>A value</source>
        <translation>A value</translation>
    </message>
    <message>
        <source>Dividing the sequence...</source>
        <translation>Dividing the sequence...</translation>
    </message>
    <message>
        <source>Run with Seed</source>
        <translation>Run with Seed</translation>
    </message>
    <message>
        <source>Seed of the next run (0..4294967295):</source>
        <translation>Seed of the next run (0..4294967295):</translation>
    </message>
    <message>
        <source>This sequence cannot be divided with the current pattern and parameters: %1</source>
        <translation>This sequence cannot be divided with the current pattern and parameters: %1</translation>
    </message>
    <message>
        <source>Open Sequence: %1</source>
        <translation>Open Sequence: %1</translation>
    </message>
    <message>
        <source>First lines:</source>
        <translation>First lines:</translation>
    </message>
    <message>
        <source>Header: %1; columns: %2; N = %3</source>
        <translation>Header: %1; columns: %2; N = %3</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>&amp;Samples in column:</source>
        <translation>&amp;Samples in column:</translation>
    </message>
    <message>
        <source>unknown duration</source>
        <translation>unknown duration</translation>
    </message>
    <message>
        <source>%1; %2 Hz; %3 channel(s); %4 frames, %5; peak %6 of 32767</source>
        <translation>%1; %2 Hz; %3 channel(s); %4 frames, %5; peak %6 of 32767</translation>
    </message>
    <message>
        <source>&amp;Channel to divide:</source>
        <translation>&amp;Channel to divide:</translation>
    </message>
    <message>
        <source>&amp;Block of the envelope, in samples (0 for every sample):</source>
        <translation>&amp;Block of the envelope, in samples (0 for every sample):</translation>
    </message>
    <message>
        <source>Variants</source>
        <translation>Variants</translation>
    </message>
    <message>
        <source>&amp;Gains (each letter is tried at each):</source>
        <translation>&amp;Gains (each letter is tried at each):</translation>
    </message>
    <message>
        <source>&amp;Stretches (each letter's length times each):</source>
        <translation>&amp;Stretches (each letter's length times each):</translation>
    </message>
    <message>
        <source>&amp;Fragment cost (added for every fragment):</source>
        <translation>&amp;Fragment cost (added for every fragment):</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>What lies under the fragments is taken from the samples before dividing:</source>
        <translation>What lies under the fragments is taken from the samples before dividing:</translation>
    </message>
    <message>
        <source>Compare the estimation with a file of true positions and series (fragment,position,series)?</source>
        <translation>Compare the estimation with a file of true positions and series (fragment,position,series)?</translation>
    </message>
    <message>
        <source>Gains: please enter one or more numbers separated by commas, such as 0.5, 1, 2.</source>
        <translation>Gains: please enter one or more numbers separated by commas, such as 0.5, 1, 2.</translation>
    </message>
    <message>
        <source>Stretches: please enter one or more numbers above 0 separated by commas, such as 0.8, 1, 1.25.</source>
        <translation>Stretches: please enter one or more numbers above 0 separated by commas, such as 0.8, 1, 1.25.</translation>
    </message>
    <message>
        <source>Study</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>&amp;Pattern (letters):</source>
        <translation>&amp;Pattern (letters):</translation>
    </message>
    <message>
        <source>none: the pattern above</source>
        <translation>none: the pattern above</translation>
    </message>
    <message>
        <source>Or a ra&amp;ndom pattern per trial, of letters:</source>
        <translation>Or a ra&amp;ndom pattern per trial, of letters:</translation>
    </message>
    <message>
        <source>P&amp;arameters:</source>
        <translation>P&amp;arameters:</translation>
    </message>
    <message>
        <source>Noise &amp;from:</source>
        <translation>Noise &amp;from:</translation>
    </message>
    <message>
        <source>Noise &amp;to:</source>
        <translation>Noise &amp;to:</translation>
    </message>
    <message>
        <source>Noise &amp;step:</source>
        <translation>Noise &amp;step:</translation>
    </message>
    <message>
        <source>e.g. 0 30 60 120; empty: from, to, step</source>
        <translation>e.g. 0 30 60 120; empty: from, to, step</translation>
    </message>
    <message>
        <source>Or noise &amp;levels:</source>
        <translation>Or noise &amp;levels:</translation>
    </message>
    <message>
        <source>T&amp;rials per level:</source>
        <translation>T&amp;rials per level:</translation>
    </message>
    <message>
        <source>Known and unknown</source>
        <translation>Known and unknown</translation>
    </message>
    <message>
        <source>Known</source>
        <translation>Known</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>&amp;Count:</source>
        <translation>&amp;Count:</translation>
    </message>
    <message>
        <source>T&amp;olerance:</source>
        <translation>T&amp;olerance:</translation>
    </message>
    <message>
        <source>Base s&amp;eed:</source>
        <translation>Base s&amp;eed:</translation>
    </message>
    <message>
        <source>T&amp;hreads:</source>
        <translation>T&amp;hreads:</translation>
    </message>
    <message>
        <source>The pattern holds "%1", which is not a letter number.</source>
        <translation>The pattern holds "%1", which is not a letter number.</translation>
    </message>
    <message>
        <source>The pattern is empty: type at least one letter number.</source>
        <translation>The pattern is empty: type at least one letter number.</translation>
    </message>
    <message>
        <source>The noise levels hold "%1", which is not a level from 0 to %2.</source>
        <translation>The noise levels hold "%1", which is not a level from 0 to %2.</translation>
    </message>
    <message>
        <source>The noise levels go from %1 to %2: "from" must not be above "to".</source>
        <translation>The noise levels go from %1 to %2: "from" must not be above "to".</translation>
    </message>
    <message>
        <source>random patterns of %1 letters</source>
        <translation>random patterns of %1 letters</translation>
    </message>
    <message>
        <source>pattern %1</source>
        <translation>pattern %1</translation>
    </message>
    <message>
        <source>noise %1</source>
        <translation>noise %1</translation>
    </message>
    <message>
        <source>noise %1-%2 (%3 levels)</source>
        <translation>noise %1-%2 (%3 levels)</translation>
    </message>
    <message>
        <source>known</source>
        <translation>known</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Study: %1, %2, %3, %4 count, %5 trials, seed %6</source>
        <translation>Study: %1, %2, %3, %4 count, %5 trials, seed %6</translation>
    </message>
    <message>
        <source> and </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Save as &amp;CSV...</source>
        <translation>Save as &amp;CSV...</translation>
    </message>
    <message>
        <source>Save &amp;Picture...</source>
        <translation>Save &amp;Picture...</translation>
    </message>
    <message>
        <source>There is no completed run to save yet.</source>
        <translation>There is no completed run to save yet.</translation>
    </message>
    <message>
        <source>quorvane experiment (*.json);;All files (*)</source>
        <translation>quorvane experiment (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>Letters (*.csv *.txt);;All files (*)</source>
        <translation>Letters (*.csv *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>A trial of the open study is being repeated; start the new study once it has been shown or cancelled.</source>
        <translation>A trial of the open study is being repeated; start the new study once it has been shown or cancelled.</translation>
    </message>
</context>
<context>
    <name>quorvane::PatternLengthDialog</name>
    <message>
        <source>Длина образца должна быть не больше %1.</source>
        <translation>The pattern length must be at most %1.</translation>
    </message>
</context>
<context>
    <name>quorvane::RunCommands</name>
    <message>
        <source>&amp;Open Experiment...</source>
        <translation>&amp;Open Experiment...</translation>
    </message>
    <message>
        <source>Save &amp;Picture...</source>
        <translation>Save &amp;Picture...</translation>
    </message>
    <message>
        <source>Open Se&amp;quence...</source>
        <translation>Open Se&amp;quence...</translation>
    </message>
    <message>
        <source>Export &amp;Estimation...</source>
        <translation>Export &amp;Estimation...</translation>
    </message>
    <message>
        <source>Run with S&amp;eed...</source>
        <translation>Run with S&amp;eed...</translation>
    </message>
    <message>
        <source>&amp;Study...</source>
        <translation>&amp;Study...</translation>
    </message>
    <message>
        <source>Open S&amp;tudy...</source>
        <translation>Open S&amp;tudy...</translation>
    </message>
</context>
<context>
    <name>quorvane::SequenceCommands</name>
    <message>
        <source>%1 holds %2 samples: B is that less the letters' %3.</source>
        <translation>%1 holds %2 samples: B is that less the letters' %3.</translation>
    </message>
    <message>
        <source>Reading %1...</source>
        <translation>Reading %1...</translation>
    </message>
    <message>
        <source>Dividing %1...</source>
        <translation>Dividing %1...</translation>
    </message>
    <message>
        <source>With the results on show, divides %1 again with these settings</source>
        <translation>With the results on show, divides %1 again with these settings</translation>
    </message>
    <message>
        <source>Divide Again: KNOWN</source>
        <translation>Divide Again: KNOWN</translation>
    </message>
    <message>
        <source>Number of fragments in %1:</source>
        <translation>Number of fragments in %1:</translation>
    </message>
    <message>
        <source>Open Sequence</source>
        <translation>Open Sequence</translation>
    </message>
    <message>
        <source>Open True Arrangement of %1</source>
        <translation>Open True Arrangement of %1</translation>
    </message>
    <message>
        <source>CSV (*.csv);;All files (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Open Sequence: KNOWN</source>
        <translation>Open Sequence: KNOWN</translation>
    </message>
    <message>
        <source>Samples (*.txt *.csv *.dat *.npy);;Sound (*.wav *.flac *.ogg *.aif *.aiff);;All files (*)</source>
        <translation>Samples (*.txt *.csv *.dat *.npy);;Sound (*.wav *.flac *.ogg *.aif *.aiff);;All files (*)</translation>
    </message>
</context>
<context>
    <name>quorvane::StudyCommands</name>
    <message>
        <source>This study cannot be opened: %1</source>
        <translation>This study cannot be opened: %1</translation>
    </message>
    <message>
        <source>Open Study</source>
        <translation>Open Study</translation>
    </message>
    <message>
        <source>Study rows (*.csv);;All files (*)</source>
        <translation>Study rows (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Other work is under way; repeat the trial once it has ended.</source>
        <translation>Other work is under way; repeat the trial once it has ended.</translation>
    </message>
    <message>
        <source>Repeating trial %1...</source>
        <translation>Repeating trial %1...</translation>
    </message>
    <message>
        <source>Trial %1 could not be repeated: %2</source>
        <translation>Trial %1 could not be repeated: %2</translation>
    </message>
    <message>
        <source>Trial %1 stopped: %2</source>
        <translation>Trial %1 stopped: %2</translation>
    </message>
</context>
<context>
    <name>quorvane::StudyDialog</name>
    <message>
        <source>The base seed must be an integer between 0 and 4294967295.</source>
        <translation>The base seed must be an integer between 0 and 4294967295.</translation>
    </message>
    <message>
        <source>This study cannot run: %1</source>
        <translation>This study cannot run: %1</translation>
    </message>
</context>
<context>
    <name>quorvane::StudyTrialList</name>
    <message>
        <source>&amp;Replay</source>
        <translation>&amp;Replay</translation>
    </message>
    <message>
        <source>Repeat the chosen trial and show it in the main window</source>
        <translation>Repeat the chosen trial and show it in the main window</translation>
    </message>
    <message>
        <source>Trials at noise %1, count %2</source>
        <translation>Trials at noise %1, count %2</translation>
    </message>
    <message>
        <source>known</source>
        <translation>known</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Trial</source>
        <translation>Trial</translation>
    </message>
    <message>
        <source>Seed</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exact</translation>
    </message>
    <message>
        <source>Cost gap</source>
        <translation>Cost gap</translation>
    </message>
    <message>
        <source>Word errors</source>
        <translation>Word errors</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Noise %1, count %2: %3 trials, worst first (lowest recall, then fewest exact, then largest cost gap).</source>
        <translation>Noise %1, count %2: %3 trials, worst first (lowest recall, then fewest exact, then largest cost gap).</translation>
    </message>
    <message>
        <source>First: %1, for %2.</source>
        <translation>First: %1, for %2.</translation>
    </message>
    <message>
        <source>Double-click a trial, or choose one and press Replay, to repeat it in the main window.</source>
        <translation>Double-click a trial, or choose one and press Replay, to repeat it in the main window.</translation>
    </message>
    <message>
        <source>On show in the main window: %1, first in the list: %2.</source>
        <translation>On show in the main window: %1, first in the list: %2.</translation>
    </message>
    <message>
        <source>On show in the main window: %1, number %2 of %3 in the list.</source>
        <translation>On show in the main window: %1, number %2 of %3 in the list.</translation>
    </message>
    <message>
        <source>Trial %1 was not shown: its replay was cancelled.</source>
        <translation>Trial %1 was not shown: its replay was cancelled.</translation>
    </message>
    <message>
        <source>Trial %1 was not shown: %2</source>
        <translation>Trial %1 was not shown: %2</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>trial %1 (seed %2)</source>
        <translation>trial %1 (seed %2)</translation>
    </message>
    <message>
        <source>its run stopped, so it found nothing</source>
        <translation>its run stopped, so it found nothing</translation>
    </message>
    <message>
        <source>it is the only trial of this point</source>
        <translation>it is the only trial of this point</translation>
    </message>
    <message>
        <source>the lowest recall, %1</source>
        <translation>the lowest recall, %1</translation>
    </message>
    <message>
        <source>the lowest recall, %1, and of those the fewest exact, %2 of %3</source>
        <translation>the lowest recall, %1, and of those the fewest exact, %2 of %3</translation>
    </message>
    <message>
        <source>the lowest recall, %1, the fewest exact, %2 of %3, and of those the largest cost gap, %4</source>
        <translation>the lowest recall, %1, the fewest exact, %2 of %3, and of those the largest cost gap, %4</translation>
    </message>
    <message>
        <source>alike with the next in recall, exact and cost gap, and the earlier trial</source>
        <translation>alike with the next in recall, exact and cost gap, and the earlier trial</translation>
    </message>
    <message>
        <source>The worst %1 are listed.</source>
        <translation>The worst %1 are listed.</translation>
    </message>
    <message>
        <source>the most word errors, %1</source>
        <translation>the most word errors, %1</translation>
    </message>
    <message>
        <source>Noise %1, count %2: %3 trials, worst first (most word errors, then lowest recall, fewest exact, largest cost gap).</source>
        <translation>Noise %1, count %2: %3 trials, worst first (most word errors, then lowest recall, fewest exact, largest cost gap).</translation>
    </message>
</context>
<context>
    <name>quorvane::StudyWindow</name>
    <message>
        <source>Another trial is being repeated; wait until it is shown.</source>
        <translation>Another trial is being repeated; wait until it is shown.</translation>
    </message>
    <message>
        <source>%1 (from %2)</source>
        <translation>%1 (from %2)</translation>
    </message>
    <message>
        <source>The study cannot keep its rows: %1</source>
        <translation>The study cannot keep its rows: %1</translation>
    </message>
    <message>
        <source>Stopping: the trials already started finish...</source>
        <translation>Stopping: the trials already started finish...</translation>
    </message>
    <message>
        <source>No trial of this point has finished yet.</source>
        <translation>No trial of this point has finished yet.</translation>
    </message>
    <message>
        <source>, about %1 s left</source>
        <translation>, about %1 s left</translation>
    </message>
    <message>
        <source>%1 of %2 trials%3</source>
        <translation>%1 of %2 trials%3</translation>
    </message>
    <message>
        <source>%1 trials done.</source>
        <translation>%1 trials done.</translation>
    </message>
    <message>
        <source>Stopped: %1 of %2 trials done and kept.</source>
        <translation>Stopped: %1 of %2 trials done and kept.</translation>
    </message>
    <message>
        <source>The study stopped: %1</source>
        <translation>The study stopped: %1</translation>
    </message>
    <message>
        <source>The rows can be saved once the study has finished or been cancelled.</source>
        <translation>The rows can be saved once the study has finished or been cancelled.</translation>
    </message>
    <message>
        <source>The study's rows cannot be read: %1</source>
        <translation>The study's rows cannot be read: %1</translation>
    </message>
    <message>
        <source>Cannot save the rows: %1</source>
        <translation>Cannot save the rows: %1</translation>
    </message>
    <message>
        <source>A picture must be 16 to 16384 pixels a side.</source>
        <translation>A picture must be 16 to 16384 pixels a side.</translation>
    </message>
    <message>
        <source>Not enough memory for a picture of this size.</source>
        <translation>Not enough memory for a picture of this size.</translation>
    </message>
    <message>
        <source>The picture could not be encoded as PNG.</source>
        <translation>The picture could not be encoded as PNG.</translation>
    </message>
    <message>
        <source>Save Study as CSV</source>
        <translation>Save Study as CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Save Study Picture</source>
        <translation>Save Study Picture</translation>
    </message>
    <message>
        <source>SVG drawing (*.svg);;PNG image (*.png)</source>
        <translation>SVG drawing (*.svg);;PNG image (*.png)</translation>
    </message>
</context>
<context>
    <name>quorvane::VariantsDialog</name>
    <message>
        <source>Fragment cost: %1</source>
        <translation>Fragment cost: %1</translation>
    </message>
    <message>
        <source>These variants cannot be used with the letters in use: %1.</source>
        <translation>These variants cannot be used with the letters in use: %1.</translation>
    </message>
</context>
</TS>
