<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's English: the counts it prints, one or many ("1 Round",
     "2 Rounds"), their digits grouped as the locale groups them ("100,000
     Rounds"). The phrases are those ui/kit/Plural.h names, and the names of
     changes that count Rounds (ui/history/ChangeNames.cpp). -->
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Counts</name>
    <message numerus="yes">
        <source>%Ln Round(s)</source>
        <translation><numerusform>%Ln Round</numerusform><numerusform>%Ln Rounds</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%Ln Player Set(s)</source>
        <translation><numerusform>%Ln Player Set</numerusform><numerusform>%Ln Player Sets</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%Ln Tourney(s)</source>
        <translation><numerusform>%Ln Tourney</numerusform><numerusform>%Ln Tourneys</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%Ln point(s)</source>
        <translation><numerusform>%Ln point</numerusform><numerusform>%Ln points</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%Ln early close(s)</source>
        <translation><numerusform>%Ln early close</numerusform><numerusform>%Ln early closes</numerusform></translation>
    </message>
</context>
<context>
    <name>ChangeNames</name>
    <message numerus="yes">
        <source>Import of %Ln Round(s)</source>
        <translation><numerusform>Import of %Ln Round</numerusform><numerusform>Import of %Ln Rounds</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Merge of %Ln Round(s)</source>
        <translation><numerusform>Merge of %Ln Round</numerusform><numerusform>Merge of %Ln Rounds</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Merge of %Ln Round(s) with Rename of %1 to %2</source>
        <translation><numerusform>Merge of %Ln Round with Rename of %1 to %2</numerusform><numerusform>Merge of %Ln Rounds with Rename of %1 to %2</numerusform></translation>
    </message>
</context>
</TS>
