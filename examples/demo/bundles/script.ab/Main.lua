function main()
    print("hello from Main")
end
