# bash completion for tarnel(1): its options, then SFV files after the file options and folders
# after the folder and creation options.
_tarnel()
{
    local cur prev words cword
    _init_completion || return

    local i option=
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -TestFile | -TestFileS | -TestFolder | -TestFolderS | -CreateSFVFile | -CreateSFVFileS)
                option=${words[i]}
                break
                ;;
        esac
    done

    case $option in
        -TestFile | -TestFileS)
            _filedir sfv
            return
            ;;
        -TestFolder | -TestFolderS | -CreateSFVFile | -CreateSFVFileS)
            _filedir -d
            return
            ;;
    esac

    if [[ $prev == --settings ]]; then
        _filedir
        return
    fi
    COMPREPLY=($(compgen -W '-TestFile -TestFileS -TestFolder -TestFolderS -CreateSFVFile
        -CreateSFVFileS --tsv --settings --help -h --version' -- "$cur"))
} &&
    complete -F _tarnel tarnel
