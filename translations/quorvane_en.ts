<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>quorvane::DictionaryPane</name>
    <message>
        <source>Длина образца = %1</source>
        <translation>Pattern length = %1</translation>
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
</context>
<context>
    <name>quorvane::PatternLengthDialog</name>
    <message>
        <source>Длина образца должна быть не больше %1.</source>
        <translation>The pattern length must be at most %1.</translation>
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
</context>
<context>
    <name>quorvane::StudyWindow</name>
    <message>
        <source>Another trial is being repeated; wait until it is shown.</source>
        <translation>Another trial is being repeated; wait until it is shown.</translation>
    </message>
</context>
</TS>
