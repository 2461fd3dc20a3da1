# SPDX-License-Identifier: GPL-3.0-or-later
# fish completion of reelwick-cli: its commands, each command's options and the values they
# take from a fixed list, and files for the rest.

set -l commands compress cut dump edit fixtime help info levels map resave splice split state timeline
set -l top "not __fish_seen_subcommand_from $commands"
complete -c reelwick-cli -n $top -f
complete -c reelwick-cli -n $top -l help -s h -d 'List the commands'
complete -c reelwick-cli -n $top -l version -d 'Print the version'
complete -c reelwick-cli -n $top -a compress -d 'Copy the blocks near important events'
complete -c reelwick-cli -n $top -a cut -d "Write a stretch that keeps the game's state"
complete -c reelwick-cli -n $top -a dump -d 'Print every message of a demo'
complete -c reelwick-cli -n $top -a edit -d 'Delete blocks and messages, change texts'
complete -c reelwick-cli -n $top -a fixtime -d 'Rewrite the time stamps'
complete -c reelwick-cli -n $top -a help -d 'List the commands'
complete -c reelwick-cli -n $top -a info -d 'Print blocks, messages, CD track, protocol'
complete -c reelwick-cli -n $top -a levels -d 'Print the levels: times, kills, secrets'
complete -c reelwick-cli -n $top -a map -d "Draw a level's path over its map"
complete -c reelwick-cli -n $top -a resave -d 'Load and save a demo again'
complete -c reelwick-cli -n $top -a splice -d 'Join demos into one'
complete -c reelwick-cli -n $top -a split -d 'Split a demo into parts'
complete -c reelwick-cli -n $top -a state -d 'Print the game state after a block'
complete -c reelwick-cli -n $top -a timeline -d 'Print the clock and the events'

complete -c reelwick-cli -n "__fish_seen_subcommand_from $commands" -l help -s h \
    -d 'Describe the command'

set -l c '__fish_seen_subcommand_from compress'
complete -c reelwick-cli -n $c -l lan -d 'Recorded on a LAN (20 blocks per second)'
complete -c reelwick-cli -n $c -l before -x -d 'Whole seconds kept before an event'
complete -c reelwick-cli -n $c -l after -x -d 'Whole seconds kept after an event'
complete -c reelwick-cli -n $c -l events -x -d 'Messages that make an event block' \
    -a "(__fish_complete_list , 'string split \" \" frag connect centerprint pause print stufftext updatecolors damage killedmonster foundsecret')"

set -l c '__fish_seen_subcommand_from cut'
complete -c reelwick-cli -n $c -l blocks -x -d 'The blocks of the stretch: FIRST-LAST'
complete -c reelwick-cli -n $c -l time -x -d 'The seconds of the stretch: T1-T2'

set -l c '__fish_seen_subcommand_from dump'
complete -c reelwick-cli -n $c -l block -x -d 'Print only this block'
complete -c reelwick-cli -n $c -l json -d 'Print one JSON document'
complete -c reelwick-cli -n $c -l readable -d 'Texts as the game draws them'

set -l c '__fish_seen_subcommand_from edit'
complete -c reelwick-cli -n $c -l delete-blocks -x -d 'Delete these blocks'
complete -c reelwick-cli -n $c -l keep-blocks -x -d 'Delete every other block'
complete -c reelwick-cli -n $c -l force -d 'Allow deleting blocks 0-2, replacing a read-only output'
complete -c reelwick-cli -n $c -l delete-messages -x -d 'Delete the messages KIND[:TEXT]'
complete -c reelwick-cli -n $c -l set-text -x -d 'Change a text: KIND:OLD:NEW'
complete -c reelwick-cli -n $c -l fix-time -x -a 'standardize linearize' -d 'Fix the time'
complete -c reelwick-cli -n $c -l step -x -a 'internet lan' -d 'The step of standardize'

set -l c '__fish_seen_subcommand_from fixtime'
complete -c reelwick-cli -n $c -l method -x -a 'standardize selected linearize' \
    -d 'How the time is rewritten'
complete -c reelwick-cli -n $c -l step -x -a 'internet lan' -d 'The time step'
complete -c reelwick-cli -n $c -l select -x -d 'The selected blocks: FIRST-LAST,...'

set -l c '__fish_seen_subcommand_from compress cut fixtime resave splice'
complete -c reelwick-cli -n $c -l force -d 'Replace a read-only output'

set -l c '__fish_seen_subcommand_from split'
complete -c reelwick-cli -n $c -l level -r -d "Name of the next level's parts"
complete -c reelwick-cli -n $c -l overwrite -d 'Let parts replace existing files'

set -l c '__fish_seen_subcommand_from levels'
complete -c reelwick-cli -n $c -l csv -d 'RFC 4180 CSV'
complete -c reelwick-cli -n $c -l json -d 'One JSON object per demo a line'

set -l c '__fish_seen_subcommand_from map'
complete -c reelwick-cli -n $c -s o -r -d 'The picture to write (.svg or .png)'
complete -c reelwick-cli -n $c -l level -x -d 'The level drawn'
complete -c reelwick-cli -n $c -l block -x -d 'The current block'
complete -c reelwick-cli -n $c -l size -x -d "The picture's size, WIDTHxHEIGHT"
complete -c reelwick-cli -n $c -l maps -x -a '(__fish_complete_directories)' \
    -d 'A game folder to look for the map in'

set -l c '__fish_seen_subcommand_from state'
complete -c reelwick-cli -n $c -l block -x -d 'The block whose state is printed'
complete -c reelwick-cli -n $c -l json -d 'Print one JSON object'

set -l c '__fish_seen_subcommand_from timeline'
complete -c reelwick-cli -n $c -l csv -d 'RFC 4180 CSV'
complete -c reelwick-cli -n $c -l events -x -d 'Only these kinds of event' \
    -a "(__fish_complete_list , 'string split \" \" frag name print centerprint stufftext pause damage killedmonster foundsecret signon levelchange intermission finale cutscene disconnect made')"
