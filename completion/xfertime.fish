# fish completion for xfertime.
#
# Options are whole words that begin with '-' or '/' and ignore case. A word
# that begins with either is completed from the option words, each with its
# description, keeping the leading character typed and giving the rest in
# capitals when the word was typed in capitals; one that begins with '/' is
# completed as an absolute path too. After the '=' of an option that takes a
# value come that option's usual values, and never a file name. Any other word
# is a file name, found without regard to case (fish prefers the names in the
# case typed when there are any), except once -size is on the line: then the
# words are byte counts and no name is offered. The bash and zsh completions
# follow the same rules with the same words.

# Whether -size stands on the line anywhere but in the word being completed.
function __xfertime_size_mode
    set -l all (commandline -o)
    set -l current (math (count (commandline -opc)) + 1)
    for i in (seq 2 (count $all))
        test $i -eq $current; and continue
        switch (string lower -- $all[$i])
            case -size /size
                return 0
        end
    end
    return 1
end

# Whether the start of $argv[1] is $argv[2], without regard to case.
function __xfertime_starts_with
    set -l start (string sub -l (string length -- $argv[2]) -- $argv[1])
    test (string lower -- "$start") = (string lower -- $argv[2])
end

# The typed text with the rest of $argv[2] after it: as written, or in
# capitals when the typed text holds capitals and no small letters.
function __xfertime_go_on
    set -l typed $argv[1]
    set -l rest (string sub -s (math (string length -- $typed) + 1) -- $argv[2])
    if string match -qr '[A-Z]' -- $typed; and not string match -qr '[a-z]' -- $typed
        set rest (string upper -- $rest)
    end
    printf '%s%s' $typed $rest
end

# The usual values of an option that takes one, after its '='.
function __xfertime_values
    set -l typed (commandline -ct)
    set -l option (string split -m 1 = -- $typed)
    set -l known
    switch (string lower -- $option[1])
        case --baud
            set known 110 7200 14400 1000000 2000000 3000000
        case --frame
            set known 8N1 7E1 8E1 8N2 7O1 8O1
        case --rtt
            set known 0 1 10 16 100
        case --prefixing
            set known all cautious minimal
    end
    for value in $known
        __xfertime_starts_with $value $option[2]; or continue
        printf '%s=%s\n' $option[1] (__xfertime_go_on $option[2] $value)
    end
end

function __xfertime_option_words
    set -l typed (commandline -ct)
    if string match -qr '^-[^=]*=' -- $typed
        __xfertime_values
        return
    end
    string match -qr '^[-/]' -- $typed; or return
    # Not offered: -recurse marks the copy the program starts of itself, and
    # -? is a pattern character to the shell. The line options take a value
    # after their '=' and have no '/' spelling.
    set -l options \
        -x\t'Protocol: Xmodem (the default)' -r\t'Protocol: Rxmodem' -t\t'Protocol: Telink' \
        -y\t'Protocol: Ymodem' -k\t'Protocol: Kermit' -z\t'Protocol: Zmodem' -x1k\t'Protocol: Xmodem-1K' \
        -300\t'Speed in baud: 300' -1200\t'Speed in baud: 1200 (the default)' -2400\t'Speed in baud: 2400' \
        -4800\t'Speed in baud: 4800' -9600\t'Speed in baud: 9600' -19200\t'Speed in baud: 19200' \
        -38400\t'Speed in baud: 38400' -57600\t'Speed in baud: 57600' -115200\t'Speed in baud: 115200' \
        -230400\t'Speed in baud: 230400' -460800\t'Speed in baud: 460800' -921600\t'Speed in baud: 921600' \
        --baud=\t'any speed, 50 to 16000000; of all speeds the leftmost wins' \
        -s\t'end with the number of files, their total size and transmit time' \
        -p\t'pause for a key after every 23 names' \
        -size\t'read the words as byte counts, by their leading digits (16M is 16)' \
        --rtt=\t'estimate from the line: its round trip in ms, 0 to 60000' \
        --frame=\t'estimate from the line: its framing, 8N1 (default), 7E1...' \
        --packet=\t'Kermit: the longest packet the receiver takes, 20 to 9024' \
        --window=\t'Kermit: packets sent ahead, 1 to 31 (1 waits for each)' \
        --prefixing=\t'Kermit: control prefixing, all (default), cautious, minimal' \
        --compare=\t"end with every protocol's total, at SPEEDS or the run's" \
        -v\t'print the version banner (also --version)' \
        --version\t'print the version banner' \
        -h\t'print only the two usage lines' \
        --help\t'print the usage lines and what each option does'
    set -l lead (string sub -l 1 -- $typed)
    for entry in $options
        set -l option (string split -m 1 \t -- $entry)
        if test $lead = /; and string match -q -- '*=' $option[1]
            continue
        end
        set -l candidate $lead(string sub -s 2 -- $option[1])
        __xfertime_starts_with $candidate $typed; or continue
        printf '%s\t%s\n' (__xfertime_go_on $typed $candidate) $option[2]
    end
end

# The names that begin with the word typed, in any case, directories marked
# with '/': each directory of the word's path is found in any case too.
function __xfertime_names
    string match -qr '^-' -- (commandline -ct); and return
    __xfertime_size_mode; and return
    set -l parts (string split / -- (string unescape -- (commandline -ct)))
    set -l bases ''
    if test (count $parts) -gt 1; and test -z "$parts[1]"
        set bases /
        set -e parts[1]
    end
    for part in $parts[1..-2]
        set -l found
        for base in $bases
            for entry in $base*/
                test (string lower -- $entry) = (string lower -- $base$part/); and set -a found $entry
            end
        end
        set bases $found
    end
    for base in $bases
        for entry in $base*
            __xfertime_starts_with (string sub -s (math (string length -- $base) + 1) -- $entry) $parts[-1]; or continue
            test -d $entry; and set entry $entry/
            printf '%s\n' $entry
        end
    end
end

# fish's own file names are left out altogether: its suggestions as one types
# skip every condition, and would offer names after an option's '='.
complete -c xfertime -f
complete -c xfertime -a '(__xfertime_option_words)'
complete -c xfertime -a '(__xfertime_names)'
