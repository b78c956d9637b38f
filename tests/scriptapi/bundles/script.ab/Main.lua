-- The script API package: runs every class file of ScriptApiSuites once the host API is up.
function main()
    print("scriptapi: started")
    require("ScriptApi").Start(require("ScriptApiSuites"))
end
