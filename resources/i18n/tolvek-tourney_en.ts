<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's English: the counts it prints, one or many ("1 Round",
     "2 Rounds"). The phrases are those ui/kit/Plural.h names, and the names
     of changes that count Rounds (ui/history/ChangeNames.cpp). -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Counts</name>
    <message numerus="yes">
        <source>%n Round(s)</source>
        <translation><numerusform>%n Round</numerusform><numerusform>%n Rounds</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n Player Set(s)</source>
        <translation><numerusform>%n Player Set</numerusform><numerusform>%n Player Sets</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n Tourney(s)</source>
        <translation><numerusform>%n Tourney</numerusform><numerusform>%n Tourneys</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n point(s)</source>
        <translation><numerusform>%n point</numerusform><numerusform>%n points</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n early close(s)</source>
        <translation><numerusform>%n early close</numerusform><numerusform>%n early closes</numerusform></translation>
    </message>
</context>
<context>
    <name>ChangeNames</name>
    <message numerus="yes">
        <source>Import of %n Round(s)</source>
        <translation><numerusform>Import of %n Round</numerusform><numerusform>Import of %n Rounds</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Merge of %n Round(s)</source>
        <translation><numerusform>Merge of %n Round</numerusform><numerusform>Merge of %n Rounds</numerusform></translation>
    </message>
</context>
</TS>
